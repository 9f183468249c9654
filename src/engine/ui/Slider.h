#pragma once
// A value between a minimum and a maximum (whole numbers if asked), shown by
// a fill rectangle and a handle along one of four directions. A press on the
// track jumps the value there; dragging moves it; moves along its axis step
// it by a tenth of the range (or 1 for whole numbers).
#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/AxisSelectable.h"

class RectTransform;

class Slider : public AxisSelectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SceneEventOf<float> onValueChanged;

  float value() const { return Clamp(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  // Places the fill and the handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<Slider>& t);

 protected:
  void OnEnable() override;
  void LateUpdate() override { UpdateVisuals(); }
  void StepValue(float towardsEnd) override { SetValue(value() + towardsEnd * StepSize()); }

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEventData& e);
  float StepSize() const { return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f; }

  float value_ = 0.0f;
  Vector2 offset_;
};
