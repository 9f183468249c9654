/*
 * Holds the level datasets against one another, which none of them can do while loading alone. The
 * map check throws at the first override without a city on its region. The pairing check instead
 * walks the whole story grid and gathers at most one line for each level and city, so an author
 * sees the problems together.
 */
#include "play/levels/LevelDatasetChecks.h"

#include "engine/data/JsonCodec.h"
#include "engine/text/Format.h"
#include "play/levels/CustomCityDataset.h"
#include "play/levels/CustomMapDataset.h"
#include "play/levels/LevelConfigurationDataset.h"

namespace LevelDatasetChecks {

void CheckOverridesOnMaps(const LevelConfigurationDataset& levels, const CustomMapDataset& maps,
                          const std::string& levelFile) {
  for (const auto& level : levels.levelConfigurations.entries) {
    if (!IsStoryLevel(level.key)) continue;
    // The level number is used directly as the region's enum value, so the two numberings must
    // stay in step.
    const CustomMapDefinition* map = maps.mapDefinitions.Find(static_cast<CustomMap>(level.key));
    // A region without a map holds 0 cities, so any override on its level is refused. With 10
    // cities, keys 1 to 10 pass and 11 throws.
    const int held = map ? static_cast<int>(map->cityDetails.size()) : 0;
    for (const auto& city : level.value.entries)
      if (city.key < 1 || city.key > held)
        throw DataError(levelFile + ": levelConfigurations[" + std::to_string(level.key) + "][" +
                        std::to_string(city.key) + "]: no region map holds city " + std::to_string(city.key) +
                        " of level " + std::to_string(level.key));
  }
}

std::vector<std::string> PairingWarnings(const LevelConfigurationDataset& levels, const CustomCityDataset& cities) {
  std::vector<std::string> out;
  for (int level = 1; level <= 5; ++level)
    for (int city = 1; city <= 12; ++city) {
      const LevelConfigurationOverride* o = levels.TryGetConfigurationOverride(level, city);
      const bool handMade = cities.Has(level, city);
      // Exactly one of the two exists. The later tests read the override, so this pair ends here.
      if ((o != nullptr) != handMade) {
        out.push_back(Format("({0}, {1}) city [{2}] configuration[{3}]", level, city, handMade ? "True" : "False",
                             o ? "True" : "False"));
        continue;
      }
      // Both are absent at this point, which is an ordinary drawn level and needs no warning.
      if (!o) continue;
      if (!LevelConfigurationOverride::HasOverrides(o->overrides)) {
        out.push_back(Format("({0}, {1}) level not configured, no overrides set", level, city));
        continue;
      }
      if (!o->Has(LevelConfigurationOverride::Overrides::Objective) || o->objective != ObjectiveType::Custom) continue;
      // The dataset's own loading already refuses empty or undefined task lists, so these warnings
      // concern records put together in code.
      if (o->tasks.empty()) {
        out.push_back(Format("({0}, {1}) custom level not fully configured, task list is empty", level, city));
        continue;
      }
      for (const Task& t : o->tasks)
        if (t.directive == Task::Directive::Undefined) {
          out.push_back(
              Format("({0}, {1}) custom level not fully configured, task contains undefined directives", level, city));
          // One line for the level is enough, however many of its tasks are undefined.
          break;
        }
    }
  return out;
}

}  // namespace LevelDatasetChecks
