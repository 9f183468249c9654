#pragma once
// The story regions ("datasets/CustomMaps.json"): per region its land mask
// and its twelve cities.
#include <string>
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
#include "play/levels/LevelEnums.h"
#include "play/records/CityDetails.h"

struct CustomMapDefinition {
  std::vector<CityDetails> cityDetails;  // entry city - 1 describes story city 1..12
  // The region's land mask, a row of text per map row: '#' is land.
  std::vector<std::string> map;

  bool operator==(const CustomMapDefinition&) const = default;

  bool IsLand(int x, int y) const {
    return y >= 0 && y < static_cast<int>(map.size()) && x >= 0 && x < static_cast<int>(map[y].size()) &&
           map[y][x] == '#';
  }

  static void DescribeType(Reflect::TypeBuilder<CustomMapDefinition>& t) {
    t.FullName("CustomMapDefinition");
    t.Field("cityDetails", &CustomMapDefinition::cityDetails);
    t.Field("map", &CustomMapDefinition::map);
  }
};

struct CustomMapDataset {
  AuthoredDictionary<CustomMap, CustomMapDefinition> mapDefinitions;

  // Throws out_of_range "map {0} has no definition" for a missing region.
  const CustomMapDefinition& Get(CustomMap map) const;
  // Creates or replaces a region (authoring).
  void Apply(CustomMap map, std::vector<std::string> mask, std::vector<CityDetails> cities);

  // Bad data (a region of more than twelve cities, a city off its map)
  // throws a DataError naming the file and the field.
  static CustomMapDataset Load(const std::string& file);
  static CustomMapDataset Parse(const std::string& text, const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<CustomMapDataset>& t);
};
