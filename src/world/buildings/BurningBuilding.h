#pragma once
// Makes its building a fire source (every footprint tile counts as
// burning) for as long as the building exists.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class IFireService;

namespace City {

class SimpleBuildingBehaviour;

class BurningBuilding : public Component {
 public:
  Handle<SimpleBuildingBehaviour> building;
  Handle<IFireService> disasterManager;
  bool isRegistered = false;

  void Unregister();

  static void DescribeType(Reflect::TypeBuilder<BurningBuilding>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace City
