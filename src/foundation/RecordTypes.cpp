// The records of later subsystems that the foundation reads, findable by
// name. A record is registered by the lowest library that reads it, so that
// every program able to meet one (the foundation's tests and fuzzers
// included) can also find it by name.
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/MapTile.h"
#include "world/records/BuildingFootprint.h"

REGISTER_TYPE(City::MapTile)
REGISTER_TYPE(City::BuildingConstructionState)
REGISTER_TYPE(City::SimpleBuildingInstance)
REGISTER_TYPE(City::BuildingInstance)
REGISTER_TYPE(City::ScheduledBuilding)
REGISTER_TYPE(City::BuildingFootprint)
REGISTER_TYPE(CityGenerationData)

REFLECT_INSTANTIATE(City::BuildingInstance)
