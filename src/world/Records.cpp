// The world's saved records, findable by name for the record serializer.
#include "world/buildings/BuildingInstance.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/CityGenerationData.h"
#include "world/terrain/MapTile.h"
#include "world/terrain/TileStatistics.h"

REGISTER_TYPE(City::MapTile)
REGISTER_TYPE(TileStatistics)
REGISTER_TYPE(ObservableTileStatistics)
REGISTER_TYPE(City::BuildingConstructionState)
REGISTER_TYPE(City::SimpleBuildingInstance)
REGISTER_TYPE(City::BuildingInstance)
REGISTER_TYPE(City::ScheduledBuilding)
REGISTER_TYPE(City::SimpleBuildingBehaviour)
REGISTER_TYPE(CityGenerationData)
