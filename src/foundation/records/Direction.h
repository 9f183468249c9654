#pragma once
// The four map directions. This one shared enumeration sits below the
// foundation's library because the world's saved building records carry a
// direction and the foundation reads those records; the other shared
// enumerations stay in foundation/rules/Enumerations.h, which includes it.
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(Direction, int, North = 0, East = 1, South = 2, West = 3)
