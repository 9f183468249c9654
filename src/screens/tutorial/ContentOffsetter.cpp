/*
 * Slides a strip of content sideways towards its focused entry. Start records the strip's own x,
 * and each LateUpdate computes the position anew from that record, so offsets do not add up over
 * frames. OffsetContentManager steers it solely by changing which transform has the focus.
 */
#include "screens/tutorial/ContentOffsetter.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

// With startX 10, homeX 0, focusX -300, width 800 and 600 visible, the shift is min(300, 200) =
// 200 and the result 210.
float ContentOffsetter::OffsetX(float startX, float homeX, float focusX, float width, float visibleWidth) {
  return startX + std::min(homeX - focusX, width - visibleWidth);
}

void ContentOffsetter::Start() {
  own_ = gameObject()->GetComponent<RectTransform>();
  if (own_) startX_ = own_->anchoredPosition().x;
  started_ = true;
}

void ContentOffsetter::LateUpdate() {
  if (!started_ || !own_) return;
  const RectTransform* home = homeTransform.Get();
  const RectTransform* focus = focusTransform.Get();
  const RectTransform* parent = parentTransform.Get();
  if (!home || !focus) return;
  const float visible = parent ? parent->rect().width : 0.0f;
  Vector2 p = own_->anchoredPosition();
  p.x = OffsetX(startX_, home->anchoredPosition().x, focus->anchoredPosition().x, width, visible);
  own_->SetAnchoredPosition(p);
}

void ContentOffsetter::DescribeType(Reflect::TypeBuilder<ContentOffsetter>& t) {
  t.Base<Component>();
  t.Field("parentTransform", &ContentOffsetter::parentTransform);
  t.Field("homeTransform", &ContentOffsetter::homeTransform);
  t.Field("focusTransform", &ContentOffsetter::focusTransform);
  t.Field("width", &ContentOffsetter::width);
}

void OffsetContentManager::OnDisasterTypeChanged(DisasterType value) {
  if (value != DisasterType::Tree && value != DisasterType::None) return;
  // Making focus and home the same transform brings their distance to 0, so the next LateUpdate
  // moves the strip home without any position being set here.
  if (ContentOffsetter* o = contentOffsetter.Get()) o->focusTransform = o->homeTransform;
}

void OffsetContentManager::DescribeType(Reflect::TypeBuilder<OffsetContentManager>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("contentOffsetter", &OffsetContentManager::contentOffsetter);
  t.Field("disasterType", &OffsetContentManager::disasterType);
  t.Method("OnDisasterTypeChanged", &OffsetContentManager::OnDisasterTypeChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ContentOffsetter)
REGISTER_TYPE(OffsetContentManager)
