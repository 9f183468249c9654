#include "play/levels/CustomCityDataset.h"

#include "engine/io/Log.h"
#include "play/levels/DatasetFile.h"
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
  definition = CustomCityDefinition{};
  definition.worldData = std::move(data->world);
  definition.buildingInstances = std::move(data->buildings);
  definition.cityGenerationData = data->layout;
  definition.supplementaryData = std::move(data->supplementary);
  definition.folder = data->folder;
  return true;
}

CustomCityDataset CustomCityDataset::Load(const std::string& file) { return Datasets::Read<CustomCityDataset>(file); }

void CustomCityDataset::DescribeType(Reflect::TypeBuilder<CustomCityDataset>& t) {
  t.FullName("CustomCityDataset");
  t.Field("customCities", &CustomCityDataset::customCities);
}
