#include "play/levels/CustomMapDataset.h"

#include <stdexcept>

#include "play/levels/DatasetFile.h"

const CustomMapDefinition& CustomMapDataset::Get(CustomMap map) const {
  if (const CustomMapDefinition* d = mapDefinitions.Find(map)) return *d;
  throw std::out_of_range("map " + Reflect::EnumName(map) + " has no definition");
}

void CustomMapDataset::Apply(CustomMap map, std::vector<std::string> mask, std::vector<CityDetails> cities) {
  CustomMapDefinition d{std::move(cities), std::move(mask)};
  for (auto& e : mapDefinitions.entries)
    if (e.key == map) {
      e.value = std::move(d);
      return;
    }
  mapDefinitions.entries.push_back({map, std::move(d)});
}

CustomMapDataset CustomMapDataset::Load(const std::string& file) { return Datasets::Read<CustomMapDataset>(file); }

void CustomMapDataset::DescribeType(Reflect::TypeBuilder<CustomMapDataset>& t) {
  t.FullName("CustomMapDataset");
  t.Field("mapDefinitions", &CustomMapDataset::mapDefinitions);
}
