/*
 * Ties a fire source to the life of a component: Awake looks up the fire service and registers the
 * building on the same object, and OnDestroy withdraws it through Unregister.
 */
#include "world/buildings/BurningBuilding.h"

#include "disasters/records/FireService.h"
#include "foundation/events/DependencyLocator.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace City {

void BurningBuilding::Awake() {
  building = GetComponent<SimpleBuildingBehaviour>();
  disasterManager = DependencyLocator::Locate<IFireService>();
  if (IFireService* fire = disasterManager.Get())
    if (SimpleBuildingBehaviour* b = building.Get()) {
      fire->RegisterFireSource(*b);
      // Set only when both service and building were found; otherwise Unregister has nothing to
      // undo.
      isRegistered = true;
    }
}

// Clearing isRegistered makes a second call do nothing, so an early call by hand does not clash
// with the one from OnDestroy.
void BurningBuilding::Unregister() {
  IFireService* fire = disasterManager.Get();
  SimpleBuildingBehaviour* b = building.Get();
  if (fire && isRegistered) {
    if (b) fire->UnregisterFireSource(*b);
    isRegistered = false;
  }
}

void BurningBuilding::OnDestroy() { Unregister(); }

void BurningBuilding::DescribeType(Reflect::TypeBuilder<BurningBuilding>& t) {
  t.Base<Component>();
  t.FullName("City.BurningBuilding");
}

}  // namespace City

REGISTER_TYPE(City::BurningBuilding)
