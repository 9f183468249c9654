#pragma once
// A viewport onto a larger content rectangle that the player drags or
// scrolls. Content may move freely, spring back when dragged past its edges
// (elastic) or stop at them (clamped); let go, it glides on and slows down
// (inertia, losing all but decelerationRate of its speed each second).
// Positions are also given normalised, 0..1 per axis (0 left or bottom),
// and linked scrollbars follow and drive them.
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/EventHandlers.h"

class RectTransform;
class Scrollbar;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  REFLECT_NESTED_ENUM(MovementType, int, Unrestricted = 0, Elastic = 1, Clamped = 2)
  REFLECT_NESTED_ENUM(ScrollbarVisibility, int, Permanent = 0, AutoHide = 1)

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // none: its own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  SceneEventOf<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v) {
    SetNormalizedPositionOnAxis(v.x, 0);
    SetNormalizedPositionOnAxis(v.y, 1);
  }
  float horizontalNormalizedPosition() const { return NormalizedPositionOnAxis(0); }
  float verticalNormalizedPosition() const { return NormalizedPositionOnAxis(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }
  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<ScrollRect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds2 {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds2&) const = default;
  };
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  float NormalizedPositionOnAxis(int axis) const;
  void SetNormalizedPositionOnAxis(float value, int axis);
  void UpdateScrollbars(Vector2 offset);

  mutable Bounds2 contentBounds_, viewBounds_;
  Bounds2 prevContentBounds_, prevViewBounds_;
  Vector2 prevPosition_;
  Vector2 velocity_;
  Vector2 pointerStartLocalCursor_, contentStartPosition_;
  bool dragging_ = false;
  bool updatingScrollbars_ = false;
  EventToken horizontalToken_ = 0, verticalToken_ = 0;
};
