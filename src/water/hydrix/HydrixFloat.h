#pragma once
// Buoyancy, drag and an uprighting torque for the rigid body of its object,
// from several point probes; each physics step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"

class Rigidbody;

namespace HYDRIX {

class HydrixSample;

class HydrixFloat : public Component {
 public:
  REFLECT_NESTED_ENUM(TorqueType, int, WorldUp = 0, WorldUpBidirectional = 1, NormalUp = 2, NormalUpBidirectional = 3)

  std::vector<Handle<HydrixSample>> samples;
  float buoyancy = 1.5f;
  float drag = 0.0f;
  float fluidDrag = 1.0f;
  float angularDrag = 0.0f;
  float torque = 0.0f;
  TorqueType torqueMode = TorqueType::WorldUp;

  // Every point probe on the object and its children.
  void ResetSamples();

  // Each sampled probe's share of the forces: strength / the sum of the
  // positive strengths (0 for a strength of 0 or less); `count` gets the
  // number of sampled probes.
  static std::vector<float> Weights(const std::vector<const HydrixSample*>& sampled);

  static void DescribeType(Reflect::TypeBuilder<HydrixFloat>& t);

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  Handle<Rigidbody> body_;
};

}  // namespace HYDRIX
