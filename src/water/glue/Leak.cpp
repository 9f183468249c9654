/*
 * Ties a water modifier to one nearby building. Awake picks the building once, OnEnable subscribes
 * to removals, and the removal of that building swaps the modifier's fluid and disables the
 * component, so the change happens once per host.
 */
#include "water/glue/Leak.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "foundation/util/PhysicsHelpers.h"
#include "water/hydrix/HydrixFluid.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace {
// A layer index, not a mask: the search shifts it, 1 << 10 = 1024.
constexpr int BuildingLayer = 10;
}

void Leak::Awake() {
  using City::SimpleBuildingBehaviour;
  // Nearest first, then in creation order: the first fit is the host.
  for (SimpleBuildingBehaviour* b :
       PhysicsHelpers::OverlapSphere<SimpleBuildingBehaviour>(transform().position(), searchRadius, 1 << BuildingLayer))
    if (b->isSceneBuilding && static_cast<int>(b->destructionFlags) >= 2) {
      building = b;
      return;
    }
  // Without a host the component stays subscribed, but no removal will match.
  Log::Warning("Leak did not detect a valid building within radius {0}", searchRadius);
}

void Leak::OnEnable() {
  if (City::BuildingManager* m = buildingManager.Get()) {
    m->OnBuildingRemoved.Add(this, &Leak::OnBuildingRemoved);
    listening_ = m;
  }
}

void Leak::OnDisable() {
  if (City::BuildingManager* m = listening_.Get()) m->OnBuildingRemoved.Remove(this, &Leak::OnBuildingRemoved);
  listening_ = nullptr;
}

void Leak::OnBuildingRemoved(City::SimpleBuildingBehaviour* removed) {
  // The null test matters when no host was found: a null removal would otherwise equal the empty
  // handle.
  if (!removed || building.Get() != removed) return;
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetFluid(fluid.Get());
  building = nullptr;
  // Disabling leads to OnDisable, which drops the subscription.
  SetEnabled(false);
}

void Leak::DescribeType(Reflect::TypeBuilder<Leak>& t) {
  t.Base<Component>();
  t.Field("buildingManager", &Leak::buildingManager);
  t.Field("hydrixModifier", &Leak::hydrixModifier);
  t.Field("fluid", &Leak::fluid);
  t.Field("searchRadius", &Leak::searchRadius);
}
