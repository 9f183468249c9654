#pragma once
// The level settings' enumerations, stored and compared by number.
#include <stdexcept>

#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(StrikeMode, int, Manual = 0, Automatic = 1, Locked = 2, Unlimited = 3)

// A level setting that may inherit: Default leaves it to the player's
// upgrade.
REFLECT_ENUM(OptionalBool, int, Default = 0, True = 1, False = 2)

// The finer kind of objective a manager reports, shown to the player.
REFLECT_ENUM(DetailedObjectiveType, int, Undefined = 0, General = 10, Target = 20, AnyTarget = 21, TypedTarget = 22,
             Megastructure = 30, LaunchMegastructure = 31, Arcade = 40, Custom = 50)

// A story region; its number is the story level.
REFLECT_ENUM(CustomMap, int, Northwest = 1, Southwest = 2, Midwest = 3, Southeast = 4, Northeast = 5)

// How a target list is drawn.
REFLECT_ENUM(TargetRules, int, Strict = -1, MatchDefenses = 0, Random = 1)

namespace OptionalBoolExtensions {
// Callers test for Default first: it has no value.
inline bool Value(OptionalBool value) {
  switch (value) {
    case OptionalBool::True: return true;
    case OptionalBool::False: return false;
    default: throw std::out_of_range("value");
  }
}
}  // namespace OptionalBoolExtensions
