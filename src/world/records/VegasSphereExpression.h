#pragma once
// The faces of the expressive globe building (the building names it as its
// Expression); the effect service keys the face textures by it.
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(VegasSphereExpression, int, Smile = 0, Ooo = 1, Frown = 2)
