#pragma once
// The megastructure of a destruction-challenge level, stored and compared
// by number: it keys the defense registry's templates, names a level's
// megastructure in its city configuration and picks its objective texts.
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(MegastructureType, int, None = 0, Plant = 1, Stadium = 2, Tower = 3, Ship = 4, Dam = 5, LaunchPad = 10)
