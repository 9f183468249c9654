/*
 * Keeps a value and a handle size, and turns presses, drags and steps into value changes. All of
 * these end in Set, which stores the value, places the handle and notifies listeners if the value
 * they can read has changed. UpdateVisuals expresses the value through the handle's anchors, and
 * UpdateDrag does the reverse from a pointer position; both rely on the handle travelling over the
 * 1 - size_ of the track that it doesn't cover.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

float Scrollbar::value() const {
  // The stored value stays raw; clamping and snapping happen on reading. With five steps, 0.6 * 4
  // = 2.4 rounds to 2 and reads as 0.5.
  float v = Mathf::Clamp01(value_);
  if (numberOfSteps > 1)
    v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  return v;
}

void Scrollbar::Set(float v, bool notify) {
  // Comparing the snapped values keeps listeners quiet while a drag stays within one step.
  float before = value();
  value_ = v;
  float after = value();
  UpdateVisuals();
  if (notify && after != before) onValueChanged.Invoke(after);
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  int a = axis();
  // With value 0.5 and size 0.2 the movement is 0.4, so the anchors span 0.4 to 0.6.
  float movement = value() * (1.0f - size_);
  Vector2 amin = Vector2::zero(), amax = Vector2::one();
  if (reversed()) {
    amin[a] = 1.0f - movement - size_;
    amax[a] = 1.0f - movement;
  } else {
    amin[a] = movement;
    amax[a] = movement + size_;
  }
  // This runs on each LateUpdate, so the placement is written only when it differs.
  if (handle->anchorMin() != amin || handle->anchorMax() != amax)
    handle->SetPlacement(amin, amax, handle->anchoredPosition(), handle->sizeDelta());
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectTransform* handle = handleRect.Get();
  RectTransform* track = handle ? handle->parentRect() : nullptr;
  if (!track) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, e.position, local)) return;
  int a = axis();
  Rect r = track->rect();
  // Goes from the pointer to the handle's wanted centre, then back by half its anchored size to
  // its lower corner. On a track of 100 with size 0.2, a pointer at 60 held at the handle's centre
  // gives 50 / 80 = 0.625.
  Vector2 corner = local - offset_ - r.position() - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
  float remaining = r.size()[a] * (1.0f - size_);
  // A handle that fills the track has nowhere to go, and the division below needs a positive
  // length.
  if (remaining <= 0) return;
  float v = Mathf::Clamp01(corner[a] / remaining);
  SetValue(reversed() ? 1.0f - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  // A press on the handle itself leaves the value alone, so a drag can start from there.
  if (RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position)) return;
  // A press on the track pages one handle size towards it.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, local)) return;
  float towards = local[axis()] > 0 ? 1.0f : -1.0f;
  if (reversed()) towards = -towards;
  // With steps set, a press moves one step and not one handle size. A sum outside 0..1 is clamped
  // on reading.
  SetValue(value() + towards * (numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : size_));
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  if (!MayDrag(e) || !handleRect) return;
  // Stays zero when the drag starts off the handle, which then centres itself on the pointer.
  offset_ = Vector2::zero();
  Vector2 local;
  // Remembers where the handle was gripped, so it doesn't jump to centre itself under the pointer.
  if (RectTransformUtility::RectangleContainsScreenPoint(*handleRect, e.position) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handleRect, e.position, local))
    offset_ = local - handleRect->rect().center();
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (MayDrag(e)) UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::StepValue(float towardsEnd) {
  float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.1f;
  SetValue(value() + towardsEnd * step);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Reflection binds straight to the stored value and size and bypasses Set, so the handle is
  // placed here.
  UpdateVisuals();
}

void Scrollbar::DescribeType(Reflect::TypeBuilder<Scrollbar>& t) {
  t.Base<AxisSelectable>();
  t.Field("handleRect", &Scrollbar::handleRect);
  t.Field("value", &Scrollbar::value_);
  t.Field("size", &Scrollbar::size_);
  t.Field("numberOfSteps", &Scrollbar::numberOfSteps);
  t.Field("onValueChanged", &Scrollbar::onValueChanged);
}

REGISTER_TYPE(Scrollbar)
