/*
 * Looks up, replaces and loads the story regions. Load goes through Parse, which decodes the text
 * and then checks each region against its own map, so bad city places surface on loading and not
 * in play. Apply stores what it is given without running that check.
 */
#include "play/levels/CustomMapDataset.h"

#include <stdexcept>

#include "play/levels/DatasetFile.h"

const CustomMapDefinition& CustomMapDataset::Get(CustomMap map) const {
  if (const CustomMapDefinition* d = mapDefinitions.Find(map)) return *d;
  throw std::out_of_range("map " + Reflect::EnumName(map) + " has no definition");
}

// Do not hold a reference from Get across this call: an existing region is overwritten in place,
// and a new one grows the entry list.
void CustomMapDataset::Apply(CustomMap map, std::vector<std::string> mask, std::vector<CityDetails> cities) {
  // The members are filled in declaration order, cities before mask, the reverse of the
  // parameters.
  CustomMapDefinition d{std::move(cities), std::move(mask)};
  for (auto& e : mapDefinitions.entries)
    if (e.key == map) {
      e.value = std::move(d);
      return;
    }
  mapDefinitions.entries.push_back({map, std::move(d)});
}

namespace {

// A region holds at most the story's twelve cities, each on its mask.
void CheckCustomMaps(const CustomMapDataset& d, const std::string& file) {
  for (const auto& region : d.mapDefinitions.entries) {
    const std::string where = file + ": mapDefinitions[" + Reflect::EnumName(region.key) + "].cityDetails";
    const std::vector<CityDetails>& cities = region.value.cityDetails;
    if (cities.size() > 12)
      throw DataError(where + ": " + std::to_string(cities.size()) + " cities, a region holds 12");
    const int rows = static_cast<int>(region.value.map.size());
    for (size_t i = 0; i < cities.size(); ++i) {
      const Vector2Int tile = cities[i].tile;
      // Rows may differ in length, so the width comes from the tile's own row. A y off the map
      // gives 0 columns, which lets the single x test refuse it: on a map of 3 rows, tile (0, 3)
      // fails as 0 >= 0.
      const int columns = tile.y >= 0 && tile.y < rows ? static_cast<int>(region.value.map[tile.y].size()) : 0;
      if (tile.x < 0 || tile.x >= columns)
        throw DataError(where + "[" + std::to_string(i) + "].tile: (" + std::to_string(tile.x) + ", " +
                        std::to_string(tile.y) + ") lies off the region's map");
    }
  }
}

}  // namespace

CustomMapDataset CustomMapDataset::Load(const std::string& file) { return Parse(Datasets::ReadText(file), file); }

CustomMapDataset CustomMapDataset::Parse(const std::string& text, const std::string& file) {
  CustomMapDataset d = Datasets::Parse<CustomMapDataset>(text, file);
  CheckCustomMaps(d, file);
  return d;
}

void CustomMapDataset::DescribeType(Reflect::TypeBuilder<CustomMapDataset>& t) {
  t.FullName("CustomMapDataset");
  t.Field("mapDefinitions", &CustomMapDataset::mapDefinitions);
}
