#pragma once
// Base of controls that hold a value along one axis (sliders, scrollbars):
// their direction, and the moves along that axis, which step the value
// instead of navigating when no control is explicitly set there.
#include "engine/ui/Selectable.h"

class AxisSelectable : public Selectable {
 public:
  REFLECT_NESTED_ENUM(Direction, int, LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3)

  Direction direction = Direction::LeftToRight;

  void OnMove(AxisEventData& e) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;

  static void DescribeType(Reflect::TypeBuilder<AxisSelectable>& t);

 protected:
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  // Pressed or dragged with the primary button while it takes input.
  bool MayDrag(const PointerEventData& e) const;
  // One step towards the end of the value (+1) or back (-1).
  virtual void StepValue(float towardsEnd) = 0;

 private:
  // An automatic control keeps the moves along its own axis for its value.
  bool KeepsMovesAlong(int moveAxis) const {
    return navigation.mode == Navigation::Mode::Automatic && axis() == moveAxis;
  }
};
