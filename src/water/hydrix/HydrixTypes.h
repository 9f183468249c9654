#pragma once
// The water package's enumerations; the numbers are stored in scenes.
#include "engine/reflect/EnumInfo.h"

namespace HYDRIX {

REFLECT_ENUM(PhysicsType, int, Standard = 0, Alive = 1, InversePeaks = 2, Simple = 3)
REFLECT_ENUM(FloatPrecision, int, Half = 0, Full = 1)
REFLECT_ENUM(Precision01, int, Byte = 0, Half = 1, Full = 2)
REFLECT_ENUM(CustomDataType, int, None = 0, One = 1, Three = 3)
REFLECT_ENUM(UpdateType, int, EveryFrame = 0, EveryOtherFrame = 1)
REFLECT_ENUM(HydrixChannel, int, Red = 0, Green = 1, Blue = 2, Alpha = 3)

}  // namespace HYDRIX
