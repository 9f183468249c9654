#pragma once
// The authored level ranges and the hand-made levels' overrides
// ("datasets/LevelConfiguration.json"). Read-only in play: every builder
// returns new records.
#include <string>

#include "engine/reflect/AuthoredDictionary.h"
#include "play/levels/LevelConfigurationOverride.h"
#include "play/levels/LevelRanges.h"

struct LevelConfigurationDataset {
  using CityOverrides = AuthoredDictionary<int, LevelConfigurationOverride>;

  ObstacleDefinitionRange obstacleDefinitionRange;
  CityConfigurationRange cityConfigurationRange;
  Set levelUpCity;  // the city of each story level whose win opens the next
  AuthoredDictionary<int, CityOverrides> levelConfigurations;

  LevelConfiguration GetLevelConfiguration(int level, int city) const;
  LevelConfiguration GetDailyChallenge() const;
  // Null when the level or the city has none.
  const LevelConfigurationOverride* TryGetConfigurationOverride(int level, int city) const;
  int LevelUpCity(int level) const { return levelUpCity.GetInt(level); }

  // Reads the file (under the data path); bad data throws a DataError
  // naming the file and the field.
  static LevelConfigurationDataset Load(const std::string& file);
  // Read from text; `file` names it in errors.
  static LevelConfigurationDataset Parse(const std::string& text, const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<LevelConfigurationDataset>& t);
};
