#pragma once
// The kinds of prop the prop manager makes, each from its own template.
// Stored and compared by number.
#include "engine/reflect/EnumInfo.h"

namespace City {

REFLECT_ENUM(PropType, int, None = 0, Crane = 1, Billboard = 2, Truck = 3, Airplane = 4, Blimp = 5, Shark = 6, Boat = 7,
             Fountain = 8, Balloon = 9)

}  // namespace City
