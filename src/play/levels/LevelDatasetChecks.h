#pragma once
// The checks that span the three level datasets: the story's overrides
// against the region maps (refused as bad data) and the overrides against
// the hand-made cities (reported for the author, as the level still plays).
#include <string>
#include <vector>

struct LevelConfigurationDataset;
struct CustomCityDataset;
struct CustomMapDataset;

namespace LevelDatasetChecks {

// Story levels are 1..5 and their cities 1..12.
inline bool IsStoryLevel(int level) { return level >= 1 && level <= 5; }
inline bool IsStoryCity(int city) { return city >= 1 && city <= 12; }

// Throws a DataError naming `levelFile` and the override when a story
// override sits on a city that no region map holds.
void CheckOverridesOnMaps(const LevelConfigurationDataset& levels, const CustomMapDataset& maps,
                          const std::string& levelFile);

// The authoring warnings of every story level and city: an override
// without a hand-made city or the reverse, an override with no parts, a
// custom level with an empty or undefined task list. Empty when all agree.
std::vector<std::string> PairingWarnings(const LevelConfigurationDataset& levels, const CustomCityDataset& cities);

}  // namespace LevelDatasetChecks
