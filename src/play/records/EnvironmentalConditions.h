#pragma once
// Conditions a level applies at its start.
#include "engine/reflect/EnumInfo.h"

REFLECT_FLAGS(EnvironmentalConditions, int, None = 0, Rain = 2, Wind = 4)
