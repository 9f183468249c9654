#pragma once
// A hand-made city as the game loads it: its terrain, its water when one
// was stored, its buildings, its layout's core and its supplementary data.
// The play library's dataset fills it; the authoring tools below play read
// it back into the scene.
#include <memory>
#include <string>
#include <vector>

#include "world/generation/SupplementaryData.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace HYDRIX {
class HydrixSnapshotData;
}

struct CustomCityDefinition {
  City::WorldData worldData;
  std::shared_ptr<const HYDRIX::HydrixSnapshotData> hydrixSnapshot;  // may be absent
  std::vector<City::BuildingInstance> buildingInstances;
  CityGenerationData cityGenerationData;
  City::SupplementaryData supplementaryData;
  std::string folder;  // where it was read from, for messages
};
