#pragma once
// The settings one level is played with: the city's objective and growth,
// the defenses to place, the disasters, the strike supply and mode, the
// defense level and the timer. Built once per level; nothing in it is
// shared with the dataset it was drawn from.
#include <optional>
#include <vector>

#include "disasters/records/MegastructureType.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/levels/Task.h"
#include "play/records/ObstacleConfiguration.h"

struct CityConfiguration {
  using TargetRules = ::TargetRules;

  ObjectiveType objective = ObjectiveType::General;
  int targetCount = 1;
  TargetRules targetRules = TargetRules::MatchDefenses;
  DamageType allowedTargetTypes = static_cast<DamageType>(31);
  MegastructureType megastructure = MegastructureType::None;
  std::vector<Task> tasks;
  bool growCity = true;
  float growthTime = 0.0f;  // 0: the generator's own
  bool maintainMinimumCitySize = false;
  float catchupGrowthMultiplier = 2.0f;
  bool repairDamage = true;
  float repairWaitTime = 5.0f;
  float repairAmount = 2.5f;

  bool operator==(const CityConfiguration&) const = default;

  static void DescribeType(Reflect::TypeBuilder<CityConfiguration>& t);
};

struct LevelConfiguration {
  CityConfiguration city;
  ObstacleConfiguration obstacles;
  ::AvailableDisasters availableDisasters = ::AvailableDisasters::None;
  int strikeCount = 0;  // <= 0: the player's own maximum
  OptionalBool controlWind = OptionalBool::Default;
  OptionalBool massPlantTrees = OptionalBool::Default;
  StrikeMode strikeMode = StrikeMode::Manual;
  int defenseLevel = 0;
  std::optional<int> timer;  // seconds

  bool operator==(const LevelConfiguration&) const = default;

  bool MassPlantTrees() const;
  int StrikeCount() const;
  ::AvailableDisasters AvailableDisasters() const;

  // The level time an objective gets when the level names none.
  static int GetTimerFromObjective(ObjectiveType objective, int level);

  static void DescribeType(Reflect::TypeBuilder<LevelConfiguration>& t);
};
