/*
 * Keeps a value in its range and mirrors it in the anchors of the fill and the handle. UpdateDrag
 * turns a pointer position into a fraction of the track, which passes through SetNormalizedValue
 * to Set, where the value is stored, shown and announced. LateUpdate repeats UpdateVisuals, so
 * fields changed directly show as well.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

float Slider::Clamp(float v) const {
  // Ordering the limits first lets a range run from 10 down to 0.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  // value() clamps to the present limits, so a stored 8 with maxValue lowered to 5 counts as 5,
  // and setting 8 again raises no event.
  float before = value();
  value_ = Clamp(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 amin = Vector2::zero(), amax = Vector2::one();
    Image* image = fill->GetComponent<Image>();
    // A filled image shows the value by fillAmount and keeps full anchors. Otherwise one anchor
    // moves: at 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (image && image->type == Image::Type::Filled) {
      image->fillAmount = n;
    } else if (reversed()) {
      amin[a] = 1.0f - n;
    } else {
      amax[a] = n;
    }
    // Runs every LateUpdate, so the placement is set only when the anchors differ.
    if (fill->anchorMin() != amin || fill->anchorMax() != amax)
      fill->SetPlacement(amin, amax, fill->anchoredPosition(), fill->sizeDelta());
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 amin = Vector2::zero(), amax = Vector2::one();
    amin[a] = amax[a] = reversed() ? 1.0f - n : n;
    if (handle->anchorMin() != amin || handle->anchorMax() != amax)
      handle->SetPlacement(amin, amax, handle->anchoredPosition(), handle->sizeDelta());
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* handle = handleRect.Get();
  RectTransform* fill = fillRect.Get();
  RectTransform* area = handle ? handle->parentRect() : (fill ? fill->parentRect() : nullptr);
  if (!area) return;
  Rect r = area->rect();
  int a = axis();
  if (r.size()[a] <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
  local -= r.position();
  // On a track 200 long, a point at 60 with a grab offset of 10 gives 0.25.
  float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
  SetNormalizedValue(reversed() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  offset_ = Vector2::zero();
  RectTransform* handle = handleRect.Get();
  if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position)) {
    // Grabbing the handle keeps it where it was grabbed.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, local)) offset_ = local;
  } else {
    UpdateDrag(e);
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (MayDrag(e)) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The field is loaded raw, so it is brought into range here, without raising onValueChanged.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::DescribeType(Reflect::TypeBuilder<Slider>& t) {
  t.Base<AxisSelectable>();
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  // Read raw, so the order of the fields in authored data does not matter.
  t.Field("value", &Slider::value_);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue).serialized = false;
  t.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

REGISTER_TYPE(Slider)
