/*
 * Checks how a level's settings are worked out, from the small sets that hold a value per level up
 * to the authored dataset files. Sets feed the obstacle and city ranges, the ranges draw a
 * configuration for a level and a city, and a dataset lays its overrides over that draw. Many
 * tests build their data in memory; bad text goes through Parse(), and the authored files go
 * through Load(). Since the ranges draw at random, the tests use flat sets where they need one
 * exact value, and repeated draws where they check bounds or spread.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "play/PlayFixture.h"
#include "play/levels/CustomCityDataset.h"
#include "play/levels/CustomMapDataset.h"
#include "play/levels/LevelConfigurationDataset.h"

namespace {

Set SetOf(float a, float b, float c, float d, float e) { return Set{a, b, c, d, e}; }

// Ranges that give a level its maxima whatever the level: E2 L1 T1 R1 and
// two trees, and a budget of `points` for every city (a flat range draws
// its value).
ObstacleDefinitionRange Maxima(float points) {
  ObstacleDefinitionRange r;
  r.earthquake = SetOf(2, 2, 2, 2, 2);
  r.lightning = SetOf(1, 1, 1, 1, 1);
  r.tornado = SetOf(1, 1, 1, 1, 1);
  r.rain = SetOf(1, 1, 1, 1, 1);
  r.tree = SetOf(2, 2, 2, 2, 2);
  r.points = SetOf(points, points, points, points, points);
  return r;
}

using LevelConfigurationTest = PlayTest;

}  // namespace

// A number set gives level n its nth value, and levels outside 1 to 5 get the first: level 5 reads
// 14, level 6 reads 10. A bool set reads one place further on, so level 1 gets the second value
// and level 5, with no value left, falls back to the first.
TEST(LevelSets, LookUpByLevelOnePlaceApartAndRoundHalvesToEven) {
  const Set set = SetOf(10, 11, 12, 13, 14);
  const BoolSet bools{true, false, false, false, false};
  struct Case {
    int level;
    float set;
    bool boolSet;
  };
  for (const Case& c : {Case{5, 14, true}, Case{0, 10, true}, Case{6, 10, true}, Case{-1, 10, true}, Case{1, 10, false},
                        Case{2, 11, false}, Case{4, 13, false}}) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(set.Get(c.level), c.set);
    EXPECT_EQ(bools.Get(c.level), c.boolSet);
  }
  EXPECT_TRUE((BoolSet{false, true, false, false, false}.Get(1)));
  struct Round {
    float value;
    int rounded;
  };
  // Both 2.5 and 3.5 are needed: rounding halves away from zero would also turn 3.5 into 4, but
  // would make 2.5 into 3.
  for (const Round& r : {Round{2.5f, 2}, Round{3.5f, 4}, Round{-2.5f, -2}, Round{2.6f, 3}, Round{-0.4f, 0}}) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(SetOf(r.value, 0, 0, 0, 0).GetInt(1), r.rounded);
  }
}

TEST_F(LevelConfigurationTest, EvaluateDrawsBetweenTheValuesTwoLevelsApart) {
  // Level 3 draws between the values of levels 1 and 3, here 10 and 30. City 1 leans to 10 and
  // city 12 to 30. A single draw may land elsewhere in the band, so the lean is checked on the
  // mean of 200 draws, with 4 of the band's 20 as slack.
  const Set set = SetOf(10, 20, 30, 40, 50);
  for (int city = 1; city <= 12; ++city) EXPECT_EQ(set.Evaluate(1, city), 10.0f) << "level 1 has one value";
  float lowSum = 0.0f, highSum = 0.0f;
  for (int i = 0; i < 200; ++i) {
    const float low = set.Evaluate(3, 1), high = set.Evaluate(3, 12);
    EXPECT_GE(low, 10.0f);
    EXPECT_LE(high, 30.0f);
    lowSum += low;
    highSum += high;
  }
  EXPECT_LT(lowSum / 200, 14.0f) << "city 1 draws around the lower value";
  EXPECT_GT(highSum / 200, 26.0f) << "city 12 around the upper one";
}

TEST_F(LevelConfigurationTest, DefensesFirstOneOfEachTypeThenTreesThenTheRestUpToTheMaxima) {
  struct Case {
    float points;
    ObstacleConfiguration expected;  // for the fixed totals; 3 checks the share below
    bool leftOver;
  };
  ObstacleConfiguration five{1, 1, 1, 1, 0, 1, 0};  // earthquake, tornado, rain, lightning, meteor, tree, fire
  ObstacleConfiguration seven{2, 1, 1, 1, 0, 2, 0};
  // Five points buy one of each of the four types and one tree. Seven also buy the second
  // earthquake and the second tree, which reaches the maxima, so of nine points two are left over.
  for (const Case& c : {Case{5, five, false}, Case{7, seven, false}, Case{9, seven, true}}) {
    SCOPED_TRACE(c.points);
    log->Clear();
    EXPECT_EQ(Maxima(c.points).Generate(2, 6), c.expected);
    EXPECT_EQ(log->Contains(LogLevel::Info, "finished generating obstacle configuration with 2 points left over"),
              c.leftOver);
  }
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    const ObstacleConfiguration three = Maxima(3).Generate(2, 6);
    EXPECT_EQ(three.tree, 0);
    EXPECT_EQ(three.earthquake + three.lightning + three.tornado + three.rain, 3);
    EXPECT_LE(std::max({three.earthquake, three.lightning, three.tornado, three.rain}), 1);
    // One bit per type: earthquake, lightning and tornado give 1 + 2 + 4 = 7, and leaving out a
    // different type gives 11, 13 or 14. More than one sum in 40 draws shows that the type left
    // out varies.
    seen.insert(three.earthquake + 2 * three.lightning + 4 * three.tornado + 8 * three.rain);
  }
  EXPECT_GT(seen.size(), 1u) << "the types are drawn";
  EXPECT_FALSE(Maxima(0.4f).Generate(2, 6).HasObstacles());
}

TEST_F(LevelConfigurationTest, TargetCountsExcludeTheMaximum) {
  CityConfigurationRange r;
  r.targetCountMin = SetOf(2, 2, 2, 2, 2);
  r.targetCountMax = SetOf(4, 4, 4, 4, 4);
  std::set<int> counts;
  // The upper bound is exclusive, so 2 to 4 gives 2 or 3. Sixty draws make it very unlikely that
  // one of them is missed.
  for (int i = 0; i < 60; ++i) counts.insert(r.Generate(2, 3).targetCount);
  EXPECT_EQ(counts, (std::set<int>{2, 3}));
  r.targetCountMax = r.targetCountMin;
  EXPECT_EQ(r.Generate(2, 3).targetCount, 2) << "equal bounds give that bound";
}

TEST_F(LevelConfigurationTest, TheTimerFollowsTheObjectiveUnlessAnOverrideSetsIt) {
  LevelConfigurationDataset d;
  auto& level3 = d.levelConfigurations.entries.emplace_back();
  level3.key = 3;
  struct Case {
    ObjectiveType objective;
    int timer;
  };
  int city = 0;
  for (const Case& c : {Case{ObjectiveType::Challenge, 150}, Case{ObjectiveType::Specific, 120},
                        Case{ObjectiveType::Custom, 120}, Case{ObjectiveType::General, 0}}) {
    // The objective is forced by an override, as it would otherwise be drawn and the timer with
    // it.
    LevelConfigurationOverride o;
    o.overrides = LevelConfigurationOverride::Overrides::Objective;
    o.objective = c.objective;
    o.tasks = {Task(Task::Directive::Protect, 1, TargetRules::Strict, DamageType::Fire, false, 0, Result::Wait, 0, "")};
    level3.value.entries.push_back({++city, o});
    SCOPED_TRACE(Reflect::EnumName(c.objective));
    EXPECT_EQ(d.GetLevelConfiguration(3, city).timer, c.timer);
  }
  LevelConfigurationOverride timerOnly;
  // The flag, not the value, marks the timer as overridden, so 0 counts as a set timer. With the
  // probability at 1 the drawn objective is Specific and would give 120, which city 11 without an
  // override shows.
  timerOnly.overrides = LevelConfigurationOverride::Overrides::Timer;
  timerOnly.timer = 0;
  level3.value.entries.push_back({12, timerOnly});
  d.cityConfigurationRange.specificObjectiveProbability = SetOf(1, 1, 1, 1, 1);  // would be 120 s
  EXPECT_EQ(d.GetLevelConfiguration(3, 12).timer, 0);
  EXPECT_EQ(d.GetLevelConfiguration(3, 11).timer, 120) << "no override: the objective's";
}

TEST_F(LevelConfigurationTest, OverridesAreCopiesAndTheDatasetNeverChanges) {
  LevelConfigurationDataset d;
  LevelConfigurationOverride o;
  o.overrides = LevelConfigurationOverride::Overrides::Objective | LevelConfigurationOverride::Overrides::Obstacles |
                LevelConfigurationOverride::Overrides::Upgrades;
  o.objective = ObjectiveType::Custom;
  o.tasks = {Task(Task::Directive::DestroyMoreThan, 3, TargetRules::Strict, DamageType::Ground, false, 0, Result::Wait,
                  0, "")};
  o.obstacleConfiguration.lightning = 2;
  o.strikeMode = StrikeMode::Locked;
  d.levelConfigurations.entries.push_back({2, {}});
  d.levelConfigurations.entries.back().value.entries.push_back({4, o});
  LevelConfiguration first = d.GetLevelConfiguration(2, 4);
  ASSERT_EQ(first.city.tasks.size(), 1u);
  EXPECT_EQ(first.city.objective, ObjectiveType::Custom);
  EXPECT_EQ(first.obstacles.lightning, 2);
  EXPECT_EQ(first.strikeMode, StrikeMode::Locked);
  // Fields without an override keep the level's own values: the defense level is one less than the
  // level, here 2 - 1.
  EXPECT_EQ(first.defenseLevel, 1);
  EXPECT_EQ(first.availableDisasters, AvailableDisasters::Default);
  // Changes the returned configuration as a play would. If it shared its tasks with the dataset,
  // the next look-up would start with a passed task.
  first.city.tasks[0].state.SetValue(Result::Pass);
  first.obstacles.lightning = 9;
  const LevelConfiguration second = d.GetLevelConfiguration(2, 4);
  EXPECT_EQ(second.city.tasks[0].state.Value(), Result::Wait);
  EXPECT_EQ(second.obstacles.lightning, 2);
  EXPECT_EQ(d.TryGetConfigurationOverride(2, 5), nullptr);
  EXPECT_EQ(d.TryGetConfigurationOverride(7, 4), nullptr);
}

TEST_F(LevelConfigurationTest, TheDailyChallengeIsTheNextLevelAtItsTopCity) {
  LevelConfigurationDataset d;
  d.cityConfigurationRange.targetCountMin = SetOf(0, 0, 0, 0, 0);
  d.cityConfigurationRange.targetCountMax = SetOf(0, 0, 0, 0, 0);
  d.cityConfigurationRange.growthTimeRange = SetOf(0, 0, 0, 0, 12);  // the draw sits high for city 12
  d.obstacleDefinitionRange.tornado = SetOf(1, 1, 1, 1, 1);
  d.obstacleDefinitionRange.points = SetOf(0, 4, 0, 0, 0);  // level 2 reads val1
  struct Case {
    int highest;
    int level;
    int defenseLevel;
  };
  // With level 5 unlocked the next level is capped at 5; with 1 it is level 2. Had the second case
  // stayed on level 1, the budget would read val0, which is 0, and there would be no obstacles.
  for (const Case& c : {Case{5, 5, 4}, Case{1, 2, 1}}) {
    SCOPED_TRACE(c.highest);
    SaveState::SetHighestLevelUnlocked(c.highest);
    const LevelConfiguration daily = d.GetDailyChallenge();
    EXPECT_EQ(daily.defenseLevel, c.defenseLevel);
    if (c.level == 5) {
      EXPECT_GT(daily.city.growthTime, 6.0f) << "level 5 between val2 and val4, city 12 high";
    } else {
      EXPECT_TRUE(daily.obstacles.HasObstacles()) << "level 2's budget";
    }
  }
}

TEST(LevelOptions, DefaultHasNoValueAndInheritsTheUpgrade) {
  EXPECT_TRUE(OptionalBoolExtensions::Value(OptionalBool::True));
  EXPECT_FALSE(OptionalBoolExtensions::Value(OptionalBool::False));
  // Default has no true or false to give, and Flood has no count among the obstacles, so both are
  // refused by an exception instead of a silent fallback.
  EXPECT_THROW(OptionalBoolExtensions::Value(OptionalBool::Default), std::out_of_range);
  ObstacleConfiguration c;
  EXPECT_THROW(c.Set(DisasterType::Flood, 1), std::out_of_range);
}

TEST(LevelDatasets, BadDataNamesTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // In a reported path the level and city are their keys, while tasks count from 0: [1][2] is key
  // 1, key 2, though both stand first in their lists. A task without a directive is reported on
  // the list, an unknown directive by its field. In the last case the Custom task passes with
  // count 0, and the Protect task after it is the one named, as tasks[1].count.
  const Case cases[] = {
      {R"({"levelUpCity": [1, 2, 3, 4]})", "levelUpCity"},
      {R"({"cityConfigurationRange": {"targetCountMin": [3, 1, 1, 1, 1], "targetCountMax": [2, 2, 2, 2, 2]}})",
       "targetCountMin.val0"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value": {"objective": "Grow"}}]}]})", "objective"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value": {"overrides": "Objective|Paint"}}]}]})",
       "overrides"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value":
           {"overrides": "Objective", "objective": "Custom"}}]}]})",
       "levelConfigurations[1][2].tasks"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value":
           {"overrides": "Objective", "objective": "Custom", "tasks": [{"count": 2}]}}]}]})",
       "levelConfigurations[1][2].tasks"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value":
           {"overrides": "Objective", "objective": "Custom", "tasks": [{"directive": "Shout", "count": 2}]}}]}]})",
       "directive"},
      {R"({"levelConfigurations": [{"key": 1, "value": [{"key": 2, "value":
           {"overrides": "Objective", "objective": "Custom", "tasks": [{"directive": "Custom", "count": 0},
            {"directive": "Protect", "count": 0}]}}]}]})",
       "levelConfigurations[1][2].tasks[1].count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LevelConfigurationDataset::Parse(c.text, "datasets/Bad.json");
      // Reached when Parse() took the bad text without throwing. An exception of another type
      // leaves the try block and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("datasets/Bad.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
  }
}

TEST_F(LevelConfigurationTest, TheAuthoredDatasetsReadAndHoldTheirLevels) {
  const LevelConfigurationDataset levels = LevelConfigurationDataset::Load("datasets/LevelConfiguration.json");
  for (auto [level, city] : {std::pair{-1, 0}, std::pair{-2, -2}, std::pair{0, 0}, std::pair{1, 1}})
    EXPECT_NE(levels.TryGetConfigurationOverride(level, city), nullptr) << level << ", " << city;
  EXPECT_EQ(levels.GetLevelConfiguration(-1, 0).city.objective, ObjectiveType::Arcade);
  EXPECT_EQ(levels.GetLevelConfiguration(-2, -2).strikeMode, StrikeMode::Unlimited);
  EXPECT_GE(levels.LevelUpCity(1), 1);

  const CustomCityDataset cities = CustomCityDataset::Load("datasets/CustomCities.json");
  CustomCityDefinition a, b;
  ASSERT_TRUE(cities.TryGet(1, 1, a));
  ASSERT_TRUE(cities.TryGet(1, 1, b));
  ASSERT_FALSE(a.buildingInstances.empty());
  // Spoils one copy: b was taken before the change and c is taken after it, so neither the earlier
  // copy nor the dataset may share data with a.
  a.buildingInstances.clear();
  a.supplementaryData.defenseLevel = 4;
  EXPECT_FALSE(b.buildingInstances.empty()) << "each look-up is its own copy";
  CustomCityDefinition c;
  ASSERT_TRUE(cities.TryGet(1, 1, c));
  EXPECT_EQ(c.buildingInstances.size(), b.buildingInstances.size());
  EXPECT_EQ(c.supplementaryData, b.supplementaryData);
  EXPECT_FALSE(cities.TryGet(1, 2, c));

  const CustomMapDataset maps = CustomMapDataset::Load("datasets/CustomMaps.json");
  for (int region = 1; region <= 5; ++region) {
    const CustomMapDefinition& d = maps.Get(static_cast<CustomMap>(region));
    ASSERT_EQ(d.cityDetails.size(), 12u);
    for (const CityDetails& city : d.cityDetails) {
      EXPECT_EQ(city.name.find(' '), std::string::npos) << "spaces are stored non-breaking";
      EXPECT_TRUE(d.IsLand(city.Position().x, city.Position().y)) << city.name;
    }
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST(LevelDatasets, MissingRegionsAndHandMadeFoldersFailOrLog) {
  CustomMapDataset maps;
  try {
    maps.Get(CustomMap::Midwest);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "map Midwest has no definition");
  }
  maps.Apply(CustomMap::Midwest, {"#"}, {CityDetails{}});
  EXPECT_EQ(maps.Get(CustomMap::Midwest).cityDetails.size(), 1u);

  LogCapture log;
  CustomCityDataset cities;
  // The folder behind this entry does not exist. The look-up answers false and logs the folder's
  // name instead of throwing.
  cities.customCities.entries.push_back({2, {}});
  cities.customCities.entries.back().value.entries.push_back({5, "NoSuchCity"});
  CustomCityDefinition d;
  EXPECT_FALSE(cities.TryGet(2, 5, d));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "NoSuchCity"));
}
