#include "play/levels/CustomCityDataset.h"

#include <filesystem>

#include "engine/io/Log.h"
#include "play/levels/DatasetFile.h"
#include "play/levels/LevelDatasetChecks.h"
#include "world/generation/HandMadeCity.h"

bool CustomCityDataset::TryGet(int level, int city, CustomCityDefinition& definition) const {
  const auto* cities = customCities.Find(level);
  const std::string* folder = cities ? cities->Find(city) : nullptr;
  if (!folder) return false;
  // Read afresh each time: the copy is the caller's own.
  std::optional<City::HandMadeCity> data = City::HandMadeCity::Load(*folder);
  if (!data) {
    Log::Error("hand-made city {0} of level {1}, city {2} cannot be read: a city is generated instead", *folder, level,
               city);
    return false;
  }
  const std::string problem =
      BuildingProblem(data->world, data->buildings, (std::filesystem::path(data->folder) / "Buildings.xml").string());
  if (!problem.empty()) {
    Log::Error("{0}: a city is generated instead", problem);
    return false;
  }
  definition = CustomCityDefinition{};
  definition.worldData = std::move(data->world);
  definition.buildingInstances = std::move(data->buildings);
  definition.cityGenerationData = data->layout;
  definition.supplementaryData = std::move(data->supplementary);
  definition.folder = data->folder;
  return true;
}

bool CustomCityDataset::Has(int level, int city) const {
  const auto* cities = customCities.Find(level);
  return cities && cities->Find(city);
}

std::string CustomCityDataset::BuildingProblem(const City::WorldData& world,
                                               const std::vector<City::BuildingInstance>& buildings,
                                               const std::string& file) {
  const int t = world.TileMapSize();
  const int n = world.heightMapSize;
  const bool heights = static_cast<int>(world.heightMap.size()) == n * n;
  const auto height = [&](int x, int y) { return world.heightMap[static_cast<size_t>(y) * n + x]; };
  for (size_t i = 0; i < buildings.size(); ++i) {
    const City::BuildingInstance& b = buildings[i];
    const std::string field = file + ": buildingInstances[" + std::to_string(i) + "]: ";
    if (b.x < 0 || b.y < 0 || b.x >= t || b.y >= t)
      return field + "tile (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") lies off the map of " +
             std::to_string(t) + " x " + std::to_string(t) + " tiles";
    if (!heights) continue;
    const int w = world.waterLevel;
    if (height(b.x, b.y) <= w || height(b.x + 1, b.y) <= w || height(b.x, b.y + 1) <= w ||
        height(b.x + 1, b.y + 1) <= w)
      return field + "tile (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") lies under water";
  }
  return {};
}

namespace {

void CheckCustomCityIndex(const CustomCityDataset& d, const std::string& file) {
  for (const auto& level : d.customCities.entries)
    for (const auto& city : level.value.entries) {
      const std::string where =
          file + ": customCities[" + std::to_string(level.key) + "][" + std::to_string(city.key) + "]: ";
      if (!LevelDatasetChecks::IsStoryLevel(level.key))
        throw DataError(where + "level " + std::to_string(level.key) + " is not a story level 1..5");
      if (!LevelDatasetChecks::IsStoryCity(city.key))
        throw DataError(where + "city " + std::to_string(city.key) + " is outside 1..12");
      if (city.value.empty()) throw DataError(where + "names no folder");
    }
}

}  // namespace

CustomCityDataset CustomCityDataset::Load(const std::string& file) {
  CustomCityDataset d = Datasets::Read<CustomCityDataset>(file);
  CheckCustomCityIndex(d, file);
  return d;
}

CustomCityDataset CustomCityDataset::Parse(const std::string& text, const std::string& file) {
  CustomCityDataset d = Datasets::Parse<CustomCityDataset>(text, file);
  CheckCustomCityIndex(d, file);
  return d;
}

void CustomCityDataset::DescribeType(Reflect::TypeBuilder<CustomCityDataset>& t) {
  t.FullName("CustomCityDataset");
  t.Field("customCities", &CustomCityDataset::customCities);
}
