#pragma once
// A point probe of the water simulation: ground, wet height, depth, normal,
// velocity, colour, surface values, foam and custom data at its position,
// refreshed by the acting manager whenever the shared reader is idle. Its
// readings come back at least one frame late; the foundation reads the
// water surface height from it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/records/ISampleHandler.h"

class Transform;

namespace HYDRIX {

class HydrixSimulation;

class HydrixSample : public Component, public ISampleHandler {
 public:
  // Authored.
  Handle<HydrixSimulation> simulation;
  float strength = 1.0f;
  float radius = 1.0f;
  float epsilon = 0.1f;
  // From the last completed read-back.
  float groundHeight = 0.0f;
  float wetHeight = 0.0f;
  float fluidDepth = 0.0f;
  Vector3 fluidNormal;
  Vector3 fluidVelocity;
  Color fluidColor;
  float fluidEmission = 0.0f, fluidSmoothness = 0.0f, fluidMetallic = 0.0f, fluidViscosity = 0.0f;
  float fluidFoam = 0.0f, fluidCustom1 = 0.0f, fluidCustom2 = 0.0f, fluidCustom3 = 0.0f;
  float overlap = 0.0f;
  bool sampled = false;

  HydrixSimulation* Simulation() const;
  void SetSimulation(HydrixSimulation* s);
  float Strength() const { return strength; }
  void SetStrength(float v) { strength = v; }
  float Radius() const { return radius; }
  void SetRadius(float v) { radius = v; }
  float Epsilon() const { return epsilon; }
  void SetEpsilon(float v) { epsilon = v; }
  float GroundHeight() const { return groundHeight; }
  float WetHeight() const { return wetHeight; }
  float FluidDepth() const { return fluidDepth; }
  Vector3 FluidNormal() const { return fluidNormal; }
  Vector3 FluidVelocity() const { return fluidVelocity; }
  Color FluidColor() const { return fluidColor; }
  float FluidEmission() const { return fluidEmission; }
  float FluidSmoothness() const { return fluidSmoothness; }
  float FluidMetallic() const { return fluidMetallic; }
  float FluidViscosity() const { return fluidViscosity; }
  float FluidFoam() const { return fluidFoam; }
  float FluidCustom1() const { return fluidCustom1; }
  float FluidCustom2() const { return fluidCustom2; }
  float FluidCustom3() const { return fluidCustom3; }
  float Overlap() const { return overlap; }
  bool Sampled() const { return sampled; }
  // The world height of the water surface at the probe.
  float FluidHeight() const { return groundHeight + fluidDepth; }
  // 0 when the probe is `radius` or more above the surface, 1 when as far
  // below it, 0.5 at the surface.
  float Submersion() const;
  static float Submersion(float surface, float radius, float y);

  void SetPendingOverlap(float value) { pendingOverlap_ = value; }
  void Clear() { sampled = false; }
  void HandleSamples(HydrixSimulation* simulation, const std::vector<Color>& samples) override;

  // The enabled probes, in the order they were enabled.
  static const std::vector<HydrixSample*>& Instances();
  static HydrixSample* Create(int layer, Transform* parent);
  static HydrixSample* Create(int layer, Transform* parent, const Vector3& localPosition,
                              const Quaternion& localRotation, const Vector3& localScale);

  static void DescribeType(Reflect::TypeBuilder<HydrixSample>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float pendingOverlap_ = 0.0f;
};

}  // namespace HYDRIX

REFLECT_EXTERN(HYDRIX::HydrixSample)
