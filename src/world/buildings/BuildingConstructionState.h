#pragma once
#include "engine/reflect/EnumInfo.h"

namespace City {
// Stored by number in saved building records.
REFLECT_ENUM(BuildingConstructionState, int, UnderConstruction = 0, Complete = 1)
}  // namespace City
