#pragma once
// Water that changes when its host building goes: on creation it finds the
// scene building around it, and when that building is removed it gives its
// modifier the leak's fluid (colour and surface values) and stops watching.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {
class BuildingManager;
class SimpleBuildingBehaviour;
}  // namespace City
namespace HYDRIX {
class HydrixFluid;
class HydrixModifier;
}  // namespace HYDRIX

class Leak : public Component {
 public:
  Handle<City::BuildingManager> buildingManager;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<HYDRIX::HydrixFluid> fluid;
  float searchRadius = 4.0f;
  Handle<City::SimpleBuildingBehaviour> building;

  void OnBuildingRemoved(City::SimpleBuildingBehaviour* removed);

  static void DescribeType(Reflect::TypeBuilder<Leak>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<City::BuildingManager> listening_;
};
