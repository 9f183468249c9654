#pragma once
// Where a move from a gamepad or the arrow keys goes from a control: nowhere,
// to the nearest control in that direction (horizontally, vertically or
// both), or to explicitly named controls.
#include "engine/core/Object.h"
#include "engine/reflect/EnumInfo.h"

class Selectable;
namespace Reflect {
template <class T>
class TypeBuilder;
}

struct Navigation {
  REFLECT_NESTED_FLAGS(Mode, int, None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4)

  Mode mode = Mode::Automatic;
  // Automatic modes: past the last control in a direction, go to the first.
  bool wrapAround = false;
  Handle<Selectable> selectOnUp;
  Handle<Selectable> selectOnDown;
  Handle<Selectable> selectOnLeft;
  Handle<Selectable> selectOnRight;

  bool operator==(const Navigation&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Navigation>& t);
};
