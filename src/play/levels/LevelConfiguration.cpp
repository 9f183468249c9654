/*
 * Settles the level settings that may be left open and supplies the default level time. An open
 * setting is looked up in SaveState at every call and never written back, so the same record can
 * answer differently once the player's save changes. Callers should therefore use the methods, not
 * the raw fields of the same meaning.
 */
#include "play/levels/LevelConfiguration.h"

#include "foundation/persistence/SaveState.h"

bool LevelConfiguration::MassPlantTrees() const {
  // An explicit setting is answered first, so the player's upgrade counts only while the field is
  // Default.
  if (massPlantTrees != OptionalBool::Default) return OptionalBoolExtensions::Value(massPlantTrees);
  return SaveState::HasUpgrade(UpgradeType::MassPlantTrees);
}

// A count of 3 gives 3, while 0 or -1 gives the save's count.
int LevelConfiguration::StrikeCount() const { return strikeCount > 0 ? strikeCount : SaveState::StrikeCount(); }

AvailableDisasters LevelConfiguration::AvailableDisasters() const {
  const bool wind = controlWind != OptionalBool::Default ? OptionalBoolExtensions::Value(controlWind)
                                                         : SaveState::HasUpgrade(UpgradeType::ControlWind);
  // Wind is only added here: a mask that already holds it keeps it, whatever controlWind says.
  return wind ? availableDisasters | ::AvailableDisasters::Wind : availableDisasters;
}

// At level 3 a Specific or Custom objective gets 75 + 45 = 120 seconds and a Challenge 105 + 45 =
// 150. Other objectives get 0.
int LevelConfiguration::GetTimerFromObjective(ObjectiveType objective, int level) {
  switch (objective) {
    case ObjectiveType::Specific:
    case ObjectiveType::Custom: return 75 + 15 * level;
    case ObjectiveType::Challenge: return 105 + 15 * level;
    default: return 0;
  }
}

void CityConfiguration::DescribeType(Reflect::TypeBuilder<CityConfiguration>& t) {
  t.FullName("CityConfiguration");
  t.Field("objective", &CityConfiguration::objective);
  t.Field("targetCount", &CityConfiguration::targetCount);
  t.Field("targetRules", &CityConfiguration::targetRules);
  t.Field("allowedTargetTypes", &CityConfiguration::allowedTargetTypes);
  t.Field("megastructure", &CityConfiguration::megastructure);
  t.Field("tasks", &CityConfiguration::tasks);
  t.Field("growCity", &CityConfiguration::growCity);
  t.Field("growthTime", &CityConfiguration::growthTime);
  t.Field("maintainMinimumCitySize", &CityConfiguration::maintainMinimumCitySize);
  t.Field("catchupGrowthMultiplier", &CityConfiguration::catchupGrowthMultiplier);
  t.Field("repairDamage", &CityConfiguration::repairDamage);
  t.Field("repairWaitTime", &CityConfiguration::repairWaitTime);
  t.Field("repairAmount", &CityConfiguration::repairAmount);
}

void LevelConfiguration::DescribeType(Reflect::TypeBuilder<LevelConfiguration>& t) {
  t.FullName("LevelConfiguration");
  t.Field("city", &LevelConfiguration::city);
  t.Field("obstacles", &LevelConfiguration::obstacles);
  t.Field("availableDisasters", &LevelConfiguration::availableDisasters);
  t.Field("strikeCount", &LevelConfiguration::strikeCount);
  t.Field("controlWind", &LevelConfiguration::controlWind);
  t.Field("massPlantTrees", &LevelConfiguration::massPlantTrees);
  t.Field("strikeMode", &LevelConfiguration::strikeMode);
  t.Field("defenseLevel", &LevelConfiguration::defenseLevel);
  // The getter shows an unset timer as 0, so present is what tells it from a timer really set to
  // 0. Writing any value, 0 included, makes the timer set.
  t.Property(
       "timer", [](const LevelConfiguration& c) { return c.timer.value_or(0); },
       [](LevelConfiguration& c, const int& v) { c.timer = v; })
      .present = [](const void* o) { return static_cast<const LevelConfiguration*>(o)->timer.has_value(); };
}
