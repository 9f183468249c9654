// Every level of the game starts headless without an error: the sixty
// story cities day by day, the arcade, the daily challenge of three dates
// and the sandbox. Prints the table of what each level built.
#include <gtest/gtest.h>

#include <cstdio>

#include "../play/PlayFixture.h"
#include "LevelRun.h"
#include "engine/reflect/EnumInfo.h"

namespace {

class ContentLevels : public PlayTest, public ::testing::WithParamInterface<int> {};

void PrintLevelRun(const LevelRun& r) {
  std::printf(
      "| %3d | %3d | %-24s | %-10s | %4d frames | %3d buildings | %2d defenses | %s\n", r.level, r.city,
      r.state ? r.state->CityName().c_str() : "-",
      r.state ? Reflect::EnumName(r.state->levelConfiguration.city.objective).c_str() : "-", r.frames, r.buildings,
      r.defenses,
      r.problems.empty() ? (r.warnings.empty() ? "ok" : r.warnings.front().c_str()) : r.problems.front().c_str());
}

void ExpectLevelStarts(const LevelRun& r) {
  SCOPED_TRACE("level " + std::to_string(r.level) + ", city " + std::to_string(r.city));
  EXPECT_TRUE(r.started) << "the start sequence never ended";
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
  if (!r.state) return;
  EXPECT_GT(r.buildings, 0);
  EXPECT_TRUE(r.state->endConditionsSet.Value());
  EXPECT_NE(r.state->objectiveManager.Get(), nullptr);
  if (r.level >= 1) {
    EXPECT_FALSE(r.state->CityName().empty());
  }
}

}  // namespace

// Day 0 stands for the modes.
TEST_P(ContentLevels, EveryLevelOfTheDayStarts) {
  const int day = GetParam();
  if (day == 0) {
    // The daily challenge's seed is the day of the year + 1000 x the year.
    for (const auto& [level, city, seed] :
         {std::tuple{-1, 0, std::optional<int>{}}, std::tuple{-3, 0, std::optional{2026001}},
          std::tuple{-3, 0, std::optional{2026200}}, std::tuple{-3, 0, std::optional{2027365}},
          std::tuple{-2, -2, std::optional<int>{}}}) {
      const LevelRun r = StartLevelRun(*engine, *log, level, city, seed);
      PrintLevelRun(r);
      ExpectLevelStarts(r);
    }
    return;
  }
  for (int city = 1; city <= 12; ++city) {
    const LevelRun r = StartLevelRun(*engine, *log, day, city);
    PrintLevelRun(r);
    ExpectLevelStarts(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentLevels, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param == 0 ? std::string("Modes") : "Day" + std::to_string(i.param);
                         });
