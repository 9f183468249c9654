/*
 * Keeps a full set of replacement values beside a mask that decides which groups of them take
 * effect. ApplyOverridesTo consults the mask through Has, group by group, so values in an
 * unflagged group are stored but change nothing in play.
 */
#pragma once
// A hand-made level's changes to its drawn configuration, part by part as
// its `overrides` flags name them.
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "play/levels/LevelConfiguration.h"

struct LevelConfigurationOverride {
  // Each part has its own bit, so parts combine by adding: Objective with Timer is 2 + 32 = 34.
  REFLECT_NESTED_FLAGS(Overrides, int, None = 0, Objective = 2, Disasters = 4, Obstacles = 8, Growth = 16, Timer = 32,
                       Defense = 64, Upgrades = 128)

  Overrides overrides = Overrides::None;
  ObjectiveType objective = ObjectiveType::General;
  int targetCount = 1;
  TargetRules targetRules = TargetRules::MatchDefenses;
  DamageType allowedTargetTypes = static_cast<DamageType>(31);
  MegastructureType megastructure = MegastructureType::None;
  std::vector<Task> tasks;
  AvailableDisasters availableDisasters = AvailableDisasters::Default;
  ObstacleConfiguration obstacleConfiguration;
  bool growCity = true;
  // Lets initialGrowthIterationTime through, and counts only when Growth is flagged.
  bool overrideGrowthProperties = false;
  float initialGrowthIterationTime = 0.0f;
  bool maintainMinimumCitySize = false;
  float catchupGrowthMultiplier = 2.0f;
  bool repairDamage = true;
  // Lets the two repair values below through, again only under Growth.
  bool overrideRepairProperties = false;
  float delayBeforeRepair = 5.0f;
  float repairIntegrityAmount = 2.5f;
  int timer = 0;
  int defenseLevel = 0;
  int strikeCount = 0;
  OptionalBool controlWind = OptionalBool::Default;
  OptionalBool massPlantTrees = OptionalBool::Default;
  StrikeMode strikeMode = StrikeMode::Manual;

  // Compares unflagged values too, so two overrides that apply alike may still be unequal.
  bool operator==(const LevelConfigurationOverride&) const = default;

  void ApplyOverridesTo(LevelConfiguration& configuration) const;
  // With overrides at 34, Timer gives 34 & 32 = 32 and is true, while Growth gives 34 & 16 = 0 and
  // is false.
  bool Has(Overrides flag) const { return (overrides & flag) != Overrides::None; }

  static bool HasOverrides(Overrides flags) { return static_cast<int>(flags) > 0; }
  // A list to play with: present, not empty, no task without a directive.
  static bool HasTasks(const std::vector<Task>& tasks);

  static void DescribeType(Reflect::TypeBuilder<LevelConfigurationOverride>& t);
};
