#pragma once
// Two scene helpers of the launch-pad level. A RigLeg stretches a leg of
// the launch rig down to the terrain below it; a SetupBuilding registers a
// building that was placed in the scene by hand (a complete record on the
// tile under it, its footprint bulldozed to ash) and then removes itself.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {
class BuildingManager;
}

class RigLeg : public Component {
 public:
  static constexpr float radius = 0.5f;
  static constexpr float MaxDistance = 32.0f;

  Handle<GameObject> legTransform;  // the object of the leg's visible part

  // Fits the leg to the ground; a leg with no terrain within reach keeps
  // its size. True when it found the ground.
  bool Fit();

  static void DescribeType(Reflect::TypeBuilder<RigLeg>& t);

 protected:
  void Start() override;
};

class SetupBuilding : public Component {
 public:
  Handle<City::BuildingManager> buildingManager;

  static void DescribeType(Reflect::TypeBuilder<SetupBuilding>& t);

 protected:
  void Start() override;
};
