// Each story city played headless by the small driver to its end: the
// result and the stars are stored, and the table of wins and stars is
// printed. Replaying a city from its stored random state gives the same
// city and the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "../play/PlayFixture.h"
#include "LevelRun.h"
#include "PlayDriver.h"
#include "engine/reflect/EnumInfo.h"

namespace {

class ContentPlay : public PlayTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The driver plays as a player who has bought two more strikes, or as
    // many as STORY_STRIKE_UPGRADES says (0: a first-time player).
    const char* upgrades = std::getenv("STORY_STRIKE_UPGRADES");
    SaveState::SetUpgradeLevel(UpgradeType::Strike, upgrades ? std::atoi(upgrades) : 2);
  }
};

// Game time a level may take: its timer and the end, or four minutes; the
// introduction's course of five stages, each explained and celebrated, six.
float ContentPlayLimit(const GameState& s) {
  const int timer = s.levelConfiguration.timer.value_or(0);
  if (timer > 0) return static_cast<float>(timer) + 40.0f;
  return s.levelConfiguration.city.objective == ObjectiveType::Scripted ? 360.0f : 240.0f;
}

class ContentReplay : public ContentPlay {};

// What a city is made of: its buildings' tiles, kinds and heights.
std::vector<std::array<int, 4>> ContentCityShape() {
  std::vector<std::array<int, 4>> out;
  if (auto* b = FindFirstObjectOfType<City::BuildingManager>())
    for (const City::BuildingInstance& r : b->GetBuildingInstances())
      out.push_back({r.x, r.y, r.buildingTypeIndex, r.height});
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(ContentReplay, ACityReplayedFromItsStoredRandomStateComesOutTheSameAndEndsTheSame) {
  struct Play {
    std::vector<std::array<int, 4>> city;
    PlayOutcome outcome;
  };
  Random::InitState(4242);
  // Both plays well past the program's first seconds, where a building's
  // first damage is bookkept apart from the later ones.
  for (int i = 0; i < 30; ++i) engine->Step(1.0f);
  std::optional<RandomState> stored;
  std::vector<Play> plays;
  for (int replay = 0; replay < 2; ++replay) {
    // A generated city: played once, then forgotten and made again.
    SaveState::DeleteCity(5, 2);
    const LevelRun r = StartLevelRun(*engine, *log, 2, 5, std::nullopt, stored);
    ASSERT_TRUE(r.started);
    if (!stored) stored = SaveState::RandomStateSnapshot();
    ASSERT_TRUE(stored.has_value());
    Play p{ContentCityShape(), {}};
    p.outcome = PlayDriver(*engine, *r.state).Play(ContentPlayLimit(*r.state));
    plays.push_back(std::move(p));
  }
  EXPECT_FALSE(plays[0].city.empty());
  EXPECT_EQ(plays[0].city, plays[1].city) << "the same city";
  EXPECT_EQ(plays[0].outcome.end, plays[1].outcome.end) << "the same end";
  EXPECT_EQ(plays[0].outcome.releases, plays[1].outcome.releases);
}

// Minutes of play a day: run by name with --gtest_also_run_disabled_tests,
// a process a day (--gtest_filter=Story/ContentPlay.*Day3), whenever the
// story's data or the driver changes.
TEST_P(ContentPlay, DISABLED_EveryCityOfTheDayIsPlayedToItsEnd) {
  const int day = GetParam();
  int wins = 0;
  for (int city = 1; city <= 12; ++city) {
    SCOPED_TRACE("level " + std::to_string(day) + ", city " + std::to_string(city));
    const LevelRun r = StartLevelRun(*engine, *log, day, city);
    ASSERT_TRUE(r.started);
    PlayDriver driver(*engine, *r.state);
    const PlayOutcome o = driver.Play(ContentPlayLimit(*r.state));
    const bool won = o.end == GameEndType::WinComplete || o.end == GameEndType::Win;
    wins += won;
    std::printf("| %d | %2d | %-20s | %-9s | %-12s | %s | %5.0f s | %2d releases\n", day, city,
                r.state->CityName().c_str(), Reflect::EnumName(r.state->ActiveObjectiveType()).c_str(),
                Reflect::EnumName(o.end).c_str(), o.stars ? std::string(*o.stars, '*').c_str() : "-", o.seconds,
                o.releases);
    EXPECT_NE(o.end, GameEndType::None) << "the level never ended";
    if (won) {
      EXPECT_TRUE(o.stars.has_value()) << "a win stores its record";
    }
  }
  std::printf("day %d: %d of 12 won\n", day, wins);
}

INSTANTIATE_TEST_SUITE_P(Story, ContentPlay, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Day" + std::to_string(i.param); });
