/*
 * Chooses the map for the current level and hands it to the MapViewModel, land before cities.
 * Awake fills the datasets that Start reads. Problems checked here are logged and end the setup
 * early.
 */
#include "screens/map/MapManager.h"

#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "screens/map/MapViewModel.h"

namespace {
// An empty file name leaves the dataset as it is. A DataError is logged and the dataset reset to
// its default, so later lookups meet a valid object; other exceptions pass through.
template <class T>
void MapLoadDataset(const std::string& file, T& into) {
  if (file.empty()) return;
  try {
    into = T::Load(file);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
    into = T{};
  }
}
}  // namespace

void MapManager::Awake() {
  MapLoadDataset(mapDatasetFile, mapDataset);
  MapLoadDataset(townNameDatasetFile, townNameDataset);
}

bool MapManager::GenerateMap(GeneratedMap& map) const {
  // Stops a bad size here, where GenerateLand would throw std::invalid_argument.
  if (size.x < 1 || size.y < 1) {
    Log::Error("MapManager.size on {0} is ({1}, {2}): a generated map needs at least one cell", name(), size.x, size.y);
    return false;
  }
  if (townNameDataset.prefixes.empty() || townNameDataset.suffixes.empty()) {
    Log::Error("MapManager.townNameDataset on {0} has no town names", name());
    return false;
  }
  // Filled by position, so the order must match the members of MapGenerationSettings.
  MapGenerationSettings settings{size, margin, desiredSeparation, cityIterationSafeguard};
  map = MapGenerator::Generate(settings, [this] { return GenerateName(); });
  return true;
}

void MapManager::Start() {
  MapViewModel* view = mapViewModel.Get();
  if (!view) {
    Log::Error("MapManager {0} has no mapViewModel", name());
    return;
  }
  const int level = SaveState::Level();
  // The level number doubles as the region key. A level defined in CustomMap but absent from the
  // dataset is an error and does not fall back to a generated map.
  if (Reflect::EnumIsDefined(static_cast<CustomMap>(level))) {
    const CustomMapDefinition* definition = mapDataset.mapDefinitions.Find(static_cast<CustomMap>(level));
    if (!definition) {
      Log::Error("{0}: mapDefinitions has no region {1}", mapDatasetFile, level);
      return;
    }
    // Cities are painted only onto land that was accepted, as UpdateMap returns false when it
    // could not paint.
    if (view->UpdateMap(LandMask::FromRows(definition->map))) view->UpdateCities(definition->cityDetails);
    return;
  }
  GeneratedMap map;
  if (GenerateMap(map) && view->UpdateMap(map.mask)) view->UpdateCities(map.cities);
}

void MapManager::DescribeType(Reflect::TypeBuilder<MapManager>& t) {
  t.Base<Component>();
  t.Field("mapDatasetFile", &MapManager::mapDatasetFile);
  t.Field("townNameDatasetFile", &MapManager::townNameDatasetFile);
  t.Field("mapViewModel", &MapManager::mapViewModel);
  t.Field("size", &MapManager::size);
  t.Field("margin", &MapManager::margin);
  t.Field("desiredSeparation", &MapManager::desiredSeparation);
  t.Field("cityIterationSafeguard", &MapManager::cityIterationSafeguard);
}

REGISTER_TYPE(MapManager)
