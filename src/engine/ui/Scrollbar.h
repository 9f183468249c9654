#pragma once
// A handle of a given size (a fraction of the track) at a value 0..1 along
// its track, in one of four directions, optionally in whole steps. Dragging
// the handle moves it; a press on the track jumps one handle size towards
// the press; moves along its axis step by a tenth (or one step).
#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/AxisSelectable.h"

class RectTransform;

class Scrollbar : public AxisSelectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  Handle<RectTransform> handleRect;
  int numberOfSteps = 0;
  SceneEventOf<float> onValueChanged;

  float value() const;
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float s);
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<Scrollbar>& t);

 protected:
  void OnEnable() override;
  void LateUpdate() override { UpdateVisuals(); }
  void StepValue(float towardsEnd) override;

 private:
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEventData& e);

  float value_ = 0.0f;
  float size_ = 0.2f;
  Vector2 offset_;
};
