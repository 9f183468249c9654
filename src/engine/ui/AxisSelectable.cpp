/*
 * Turns directional moves into value steps for a control that lies along one axis. OnMove asks the
 * FindSelectable overrides for a neighbour; under automatic navigation they return null along the
 * control's own axis, so the move reaches StepValue, which the derived control implements. Other
 * moves go on to Selectable.
 */
#include "engine/ui/AxisSelectable.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"

bool AxisSelectable::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void AxisSelectable::OnMove(AxisEventData& e) {
  if (!IsActive() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  // Right and up run towards the end of an unreversed control.
  float sign = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up ? 1.0f : -1.0f;
  int moveAxis = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right ? 0 : 1;
  Selectable* neighbour = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left: neighbour = FindSelectableOnLeft(); break;
    case MoveDirection::Right: neighbour = FindSelectableOnRight(); break;
    case MoveDirection::Up: neighbour = FindSelectableOnUp(); break;
    case MoveDirection::Down: neighbour = FindSelectableOnDown(); break;
    // Leaves early because None would otherwise count as a vertical move with sign -1 and could
    // step a vertical control.
    case MoveDirection::None: return;
  }
  // With RightToLeft, a move Right has sign 1 and steps by -1, while a move Up has moveAxis 1
  // against axis 0 and navigates.
  if (moveAxis == axis() && !neighbour)
    StepValue(reversed() ? -sign : sign);
  else
    Selectable::OnMove(e);
}

Selectable* AxisSelectable::FindSelectableOnLeft() const {
  return KeepsMovesAlong(0) ? nullptr : Selectable::FindSelectableOnLeft();
}
Selectable* AxisSelectable::FindSelectableOnRight() const {
  return KeepsMovesAlong(0) ? nullptr : Selectable::FindSelectableOnRight();
}
Selectable* AxisSelectable::FindSelectableOnUp() const {
  return KeepsMovesAlong(1) ? nullptr : Selectable::FindSelectableOnUp();
}
Selectable* AxisSelectable::FindSelectableOnDown() const {
  return KeepsMovesAlong(1) ? nullptr : Selectable::FindSelectableOnDown();
}

void AxisSelectable::DescribeType(Reflect::TypeBuilder<AxisSelectable>& t) {
  t.Base<Selectable>();
  t.Field("direction", &AxisSelectable::direction);
}
