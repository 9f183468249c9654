#pragma once
// The hand-made cities of the story ("datasets/CustomCities.json"): for a
// level and a city the folder of data/cities/ that holds its records.
// Every look-up gives a private copy, so the start sequence may change what
// it is given.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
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

struct CustomCityDataset {
  AuthoredDictionary<int, AuthoredDictionary<int, std::string>> customCities;

  // False when the level or the city has none, or when its folder cannot
  // be read or holds a building off its grid (logged with the file and the
  // field).
  bool TryGet(int level, int city, CustomCityDefinition& definition) const;
  // Whether the index names a city for (level, city); nothing is read.
  bool Has(int level, int city) const;

  // Reads the index; a level outside the story's 1..5 or a city outside
  // 1..12 throws a DataError naming the file and the entry.
  static CustomCityDataset Load(const std::string& file);
  static CustomCityDataset Parse(const std::string& text, const std::string& file);
  // Why a city's buildings cannot stand on its own grid (a building whose
  // tile lies off the map or under water), naming the file and the field;
  // empty when they all can.
  static std::string BuildingProblem(const City::WorldData& world, const std::vector<City::BuildingInstance>& buildings,
                                     const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<CustomCityDataset>& t);
};
