/*
 * Lays the flagged parts of a hand-made level over a configuration that was already drawn, and
 * judges whether a task list can be played. A part without its flag keeps the drawn values. Some
 * fields also depend on a second switch inside their part, so a value can be authored and still
 * have no effect.
 */
#include "play/levels/LevelConfigurationOverride.h"

void LevelConfigurationOverride::ApplyOverridesTo(LevelConfiguration& configuration) const {
  CityConfiguration& city = configuration.city;
  if (Has(Overrides::Objective)) {
    city.objective = objective;
    // Only the fields the chosen objective needs are copied. A Challenge takes the megastructure
    // but keeps the drawn target count, and an objective not listed changes nothing beyond itself.
    switch (objective) {
      case ObjectiveType::Custom: city.tasks = tasks; break;
      case ObjectiveType::Challenge: city.megastructure = megastructure; break;
      case ObjectiveType::Specific:
        city.targetCount = targetCount;
        city.targetRules = targetRules;
        city.allowedTargetTypes = allowedTargetTypes;
        break;
      default: break;
    }
  }
  if (Has(Overrides::Disasters)) configuration.availableDisasters = availableDisasters;
  if (Has(Overrides::Obstacles)) configuration.obstacles = obstacleConfiguration;
  if (Has(Overrides::Growth)) {
    city.growCity = growCity;
    // Growth alone does not replace the time: without this switch the drawn growthTime stays,
    // though growCity is still taken.
    if (overrideGrowthProperties) city.growthTime = initialGrowthIterationTime;
    city.maintainMinimumCitySize = maintainMinimumCitySize;
    // The multiplier is taken only together with the minimum size; otherwise the drawn one
    // remains.
    if (maintainMinimumCitySize) city.catchupGrowthMultiplier = catchupGrowthMultiplier;
    city.repairDamage = repairDamage;
    // One switch covers both the delay and the amount, so they are replaced together or not at
    // all.
    if (overrideRepairProperties) {
      city.repairWaitTime = delayBeforeRepair;
      city.repairAmount = repairIntegrityAmount;
    }
  }
  // This makes the optional hold a value even when timer is 0, which keeps GetLevelConfiguration
  // from putting in the objective's default time.
  if (Has(Overrides::Timer)) configuration.timer = timer;
  if (Has(Overrides::Defense)) configuration.defenseLevel = defenseLevel;
  // These four are copied as a block. Those left at Default, or a strike count of 0, also
  // overwrite, and LevelConfiguration then answers them from the player's save.
  if (Has(Overrides::Upgrades)) {
    configuration.strikeCount = strikeCount;
    configuration.controlWind = controlWind;
    configuration.massPlantTrees = massPlantTrees;
    configuration.strikeMode = strikeMode;
  }
}

// One undefined directive makes the whole list unplayable.
bool LevelConfigurationOverride::HasTasks(const std::vector<Task>& tasks) {
  if (tasks.empty()) return false;
  for (const Task& task : tasks)
    if (task.directive == Task::Directive::Undefined) return false;
  return true;
}

void LevelConfigurationOverride::DescribeType(Reflect::TypeBuilder<LevelConfigurationOverride>& t) {
  using O = LevelConfigurationOverride;
  t.FullName("LevelConfigurationOverride");
  t.Field("overrides", &O::overrides);
  t.Field("objective", &O::objective);
  t.Field("targetCount", &O::targetCount);
  t.Field("targetRules", &O::targetRules);
  t.Field("allowedTargetTypes", &O::allowedTargetTypes);
  t.Field("megastructure", &O::megastructure);
  t.Field("tasks", &O::tasks);
  t.Field("availableDisasters", &O::availableDisasters);
  t.Field("obstacleConfiguration", &O::obstacleConfiguration);
  t.Field("growCity", &O::growCity);
  t.Field("overrideGrowthProperties", &O::overrideGrowthProperties);
  t.Field("initialGrowthIterationTime", &O::initialGrowthIterationTime);
  t.Field("maintainMinimumCitySize", &O::maintainMinimumCitySize);
  t.Field("catchupGrowthMultiplier", &O::catchupGrowthMultiplier);
  t.Field("repairDamage", &O::repairDamage);
  t.Field("overrideRepairProperties", &O::overrideRepairProperties);
  t.Field("delayBeforeRepair", &O::delayBeforeRepair);
  t.Field("repairIntegrityAmount", &O::repairIntegrityAmount);
  t.Field("timer", &O::timer);
  t.Field("defenseLevel", &O::defenseLevel);
  t.Field("strikeCount", &O::strikeCount);
  t.Field("controlWind", &O::controlWind);
  t.Field("massPlantTrees", &O::massPlantTrees);
  t.Field("strikeMode", &O::strikeMode);
}
