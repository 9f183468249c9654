/*
 * Declares the rendering enums through REFLECT_ENUM with explicit values, so adding or reordering
 * names leaves the numbers of the others unchanged.
 */
#pragma once
// Small enumerations shared by cameras, lights and renderers.
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(CameraClearFlags, int, Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4)
REFLECT_ENUM(LightType, int, Spot = 0, Directional = 1, Point = 2)
REFLECT_ENUM(LightShadows, int, None = 0, Hard = 1, Soft = 2)
REFLECT_ENUM(ShadowCastingMode, int, Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3)
REFLECT_ENUM(ColorSpace, int, Gamma = 0, Linear = 1)
