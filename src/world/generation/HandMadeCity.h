#pragma once
// A hand-made city as authored in data/cities/<name>/: the city's own XML
// records, one file each — "WorldData.xml" (terrain and forest),
// "Buildings.xml" (the building array), "CityGenerationData.xml" (the
// layout's core) and "SupplementaryData.xml" (defense level, growth,
// defenses, landmarks, conditions).
#include <optional>
#include <string>
#include <vector>

#include "world/generation/SupplementaryData.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace City {

struct HandMadeCity {
  std::string name;
  std::string folder;  // where it was read from, for messages
  WorldData world;
  std::vector<BuildingInstance> buildings;
  CityGenerationData layout;
  SupplementaryData supplementary;

  // The folder of a city under the game's data.
  static std::string Folder(const std::string& name);
  // Reads every record; a missing or unreadable file logs an error naming
  // the file (and the element, when the text is wrong) and gives none.
  static std::optional<HandMadeCity> Load(const std::string& name);
  static std::optional<HandMadeCity> LoadFrom(const std::string& folder);
  // Writes the four files into `folder` (for authoring).
  void Write(const std::string& to) const;
};

}  // namespace City
