/*
 * Gives C++ code integer handles for the shader properties of the water package, so that a pass
 * can set a value without looking its name up each time. One macro line declares a member and asks
 * the engine for the identifier of the same name with an underscore in front. The members are
 * filled during static initialisation and are constant from then on.
 */
#pragma once
// Every shader property name of the water package, turned into its
// identifier once.
#include "engine/render/Shader.h"

namespace HYDRIX {

struct HydrixShader {
// HYDRIX_PROPERTY(HydrixSpeed) yields HydrixShader::HydrixSpeed, looked up as "_HydrixSpeed", so
// renaming a member also changes the shader property it reaches. Being inline, each member is one
// variable shared by the including sources. A static initialiser elsewhere that runs earlier would
// still read 0.
#define HYDRIX_PROPERTY(name) inline static const int name = Shader::PropertyToID("_" #name);
  HYDRIX_PROPERTY(HydrixResolution)
  HYDRIX_PROPERTY(HydrixSpeed)
  HYDRIX_PROPERTY(HydrixDataA)
  HYDRIX_PROPERTY(HydrixDataB)
  HYDRIX_PROPERTY(HydrixDataC)
  HYDRIX_PROPERTY(HydrixDataD)
  HYDRIX_PROPERTY(HydrixDataE)
  HYDRIX_PROPERTY(HydrixDataF)
  HYDRIX_PROPERTY(HydrixMatrix)
  HYDRIX_PROPERTY(HydrixSeparationXZ)
  HYDRIX_PROPERTY(HydrixCoordU000)
  HYDRIX_PROPERTY(HydrixCoord0V00)
  HYDRIX_PROPERTY(HydrixCoordUV00)
  HYDRIX_PROPERTY(HydrixCountXZ)
  HYDRIX_PROPERTY(HydrixRowMask)
  HYDRIX_PROPERTY(HydrixSimulationHeight)
  HYDRIX_PROPERTY(HydrixFoamClearRate)
  HYDRIX_PROPERTY(HydrixTableDepth)
  HYDRIX_PROPERTY(HydrixDryRate)
  HYDRIX_PROPERTY(HydrixDelta)
  HYDRIX_PROPERTY(PhysicsInstability)
  HYDRIX_PROPERTY(PhysicsDamping)
  HYDRIX_PROPERTY(PhysicsSpread)
  HYDRIX_PROPERTY(PhysicsSpeed)
  HYDRIX_PROPERTY(ReplaceOffset)
  HYDRIX_PROPERTY(ReplaceScale)
  HYDRIX_PROPERTY(ReplaceTexture)
  HYDRIX_PROPERTY(ReplaceValues)
  HYDRIX_PROPERTY(ReplaceSize)
  HYDRIX_PROPERTY(CropOffset)
  HYDRIX_PROPERTY(CropScale)
  HYDRIX_PROPERTY(CropTexture)
  HYDRIX_PROPERTY(CropSize)
  HYDRIX_PROPERTY(ReaderPixel)
  HYDRIX_PROPERTY(ReaderBufferPixel)
  HYDRIX_PROPERTY(ReaderBufferSize)
  HYDRIX_PROPERTY(ReaderMatrix)
  HYDRIX_PROPERTY(ReaderRangeY)
  HYDRIX_PROPERTY(ReaderShapeTexture)
  HYDRIX_PROPERTY(ReaderShapeChannel)
  HYDRIX_PROPERTY(ReaderShapeMatrix)
  HYDRIX_PROPERTY(ReaderShapePlane)
  HYDRIX_PROPERTY(ModifierMatrix)
  HYDRIX_PROPERTY(ModifierInverse)
  HYDRIX_PROPERTY(ModifierStrength)
  HYDRIX_PROPERTY(ModifierChannel)
  HYDRIX_PROPERTY(ModifierShape)
  HYDRIX_PROPERTY(ModifierNormal)
  HYDRIX_PROPERTY(ModifierAngle)
  HYDRIX_PROPERTY(ModifierRGBA)
  HYDRIX_PROPERTY(ModifierESMV)
  HYDRIX_PROPERTY(ModifierF123)
  HYDRIX_PROPERTY(ModifierChannels)
  HYDRIX_PROPERTY(ModifierBuffer)
  // The texel rectangle (x, y, width, height) a stamp and its copy write.
  HYDRIX_PROPERTY(ModifierRect)
#undef HYDRIX_PROPERTY
};

}  // namespace HYDRIX
