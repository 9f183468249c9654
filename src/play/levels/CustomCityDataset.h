#pragma once
// The hand-made cities of the story ("datasets/CustomCities.json"): for a
// level and a city the folder of data/cities/ that holds its records.
// Every look-up gives a private copy, so the start sequence may change what
// it is given.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
#include "world/generation/CustomCityDefinition.h"

// The stored water of a hand-made city, beside its four records.
inline constexpr const char* kCustomCityFluidFile = "HydrixSnapshotData.xml";

enum class SaveFlags : int;

struct CustomCityDataset {
  AuthoredDictionary<int, AuthoredDictionary<int, std::string>> customCities;

  // False when the level or the city has none, or when its folder cannot
  // be read or holds a building off its grid (logged with the file and the
  // field).
  bool TryGet(int level, int city, CustomCityDefinition& definition) const;
  // Whether the index names a city for (level, city); nothing is read.
  bool Has(int level, int city) const;

  // Writes `definition` as the city of (level, city): the parts `flags`
  // asks for (the water only with Fluid and a snapshot) into its folder of
  // data/cities/ (the index's name, else "Level{level}City{city}"), and the
  // index `file` when the entry is new. Every file is written beside its
  // old one and renamed over it only once all were written, so a failed
  // write keeps what was stored; false then, logged with the file.
  bool Save(int level, int city, const CustomCityDefinition& definition, ::SaveFlags flags, const std::string& file);
  // The folder name a new entry gets.
  static std::string DefaultName(int level, int city);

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
