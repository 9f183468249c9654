#pragma once
#include "engine/reflect/EnumInfo.h"

namespace City {
// How the height generator draws its random offsets; saved worlds name it by
// member, so the member names are part of the save format.
REFLECT_ENUM(RandomDistributionType, int, Linear = 0, Gaussian = 1, SquareRoot = 2, TwoRands = 3, ThreeRands = 4)
}  // namespace City
