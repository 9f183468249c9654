/*
 * Supplies what the objectives have in common: the buildings the wind is fitted to, their
 * positions, and a log helper for missing references. Positions are taken through the virtual
 * FitBuildings, so a subclass changes both by overriding the list alone.
 */
#include "play/objectives/ObjectiveManager.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "play/state/GameState.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

std::vector<City::SimpleBuildingBehaviour*> ObjectiveManager::FitBuildings() const {
  City::BuildingManager* m = buildingManager.Get();
  // A manager that is not set is looked up in the locator; if none is found there either, the list
  // is empty.
  if (!m) m = DependencyLocator::Locate<City::BuildingManager>().Get();
  return m ? m->Buildings() : std::vector<City::SimpleBuildingBehaviour*>{};
}

std::vector<Vector3> ObjectiveManager::FitBuildingPositions() const {
  std::vector<Vector3> positions;
  // Null entries are skipped, so indices need not match those of FitBuildings.
  for (const City::SimpleBuildingBehaviour* b : FitBuildings())
    if (b) positions.push_back(b->transform().position());
  return positions;
}

void ObjectiveManager::ReportMissing(const char* className,
                                     std::initializer_list<std::pair<const char*, bool>> references) const {
  const std::string where = DataPlace(*this);
  for (const auto& [field, assigned] : references)
    if (!assigned) Log::Error("{0}: {1}.{2} is missing", where, className, field);
}

void ObjectiveManager::DescribeType(Reflect::TypeBuilder<ObjectiveManager>& t) {
  t.Base<Component>();
  t.Field("gameState", &ObjectiveManager::gameState);
  t.Field("buildingManager", &ObjectiveManager::buildingManager);
}
