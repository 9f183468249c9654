/*
 * Tests city generation from the layout arithmetic up to growth over time. The static helpers are
 * checked first, with tables of plain numbers: finding the largest free rectangle, splitting it
 * and choosing a direction. The fixture tests then generate whole cities on a road grid with
 * blocks of three tiles, where a plot is either built at once or put in a weighted schedule.
 * Growth takes plots from that schedule, and loading and freed land put plots back into it. Random
 * draws start from fixed seeds, so the expected counts and ranges repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "../roads/RoadFixture.h"
#include "engine/core/Random.h"
#include "world/generation/CityGenerator.h"

using City::CityGenerator;
using City::ScheduledBuilding;
using City::SimpleBuildingBehaviour;

namespace {

class CityGeneration : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    generator = GameObject::Create("City")->AddComponent<CityGenerator>();
    generator->world = world;
    generator->buildingManager = manager;
    generator->roadManager = roads;
    // With a fixed core, at (16, 16), distances, heights and weights can be computed in the tests.
    generator->randomizeCoreLocation = false;
    Random::InitState(7);
  }
  int Built() const { return manager->BuildingCount(); }

  CityGenerator* generator = nullptr;
};

// The function returns the area, with -1 for an empty grid and 0 when no cell is free. The
// rectangle holds the first and last cell, both included, with the outer index first: {0, 0, 1, 2}
// is 2 x 3 cells, area 6. In the cross the middle row wins over the equally large column. The
// rectangle is compared only for a positive area.
TEST(CityLayout, BiggestSubsetFindsTheFirstLargestRectangle) {
  struct Case {
    std::vector<std::string> rows;
    int area;
    CityGenerator::Rectangle rect;
  };
  const std::vector<Case> cases = {
      {{}, -1, {0, 0, 0, 0}},
      {{"...", "...", "..."}, 0, {0, 0, 0, 0}},
      {{"###", "###", "###"}, 9, {0, 0, 2, 2}},
      {{"##.", "##.", "..."}, 4, {0, 0, 1, 1}},
      {{"###", "###", "..."}, 6, {0, 0, 1, 2}},
      {{"##.", "##.", "##."}, 6, {0, 0, 2, 1}},
      {{"#.#", "...", "#.#"}, 1, {0, 0, 0, 0}},  // four equal ones: the first
      {{".#.", "###", ".#."}, 3, {1, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    CityGenerator::Grid g;
    for (const std::string& r : c.rows) {
      g.emplace_back();
      for (char ch : r) g.back().push_back(ch == '#');
    }
    CityGenerator::Rectangle rect{};
    EXPECT_EQ(CityGenerator::BiggestSubset(g, rect), c.area) << c.rows.size();
    if (c.area > 0) {
      EXPECT_EQ(rect, c.rect) << c.area;
    }
  }
}

TEST(CityLayout, TrySubdivideFollowsTheSizeTable) {
  struct Case {
    int size;
    std::set<int> pieces;  // what a forced split can give
  };
  for (const Case& c :
       {Case{2, {1}}, Case{3, {1, 2}}, Case{4, {1, 2}}, Case{6, {1, 2, 3, 4}}, Case{9, {1, 2, 3, 4, 6}}}) {
    std::set<int> seen;
    Random::InitState(3);
    // 400 draws are enough here for each possible piece to turn up, so the set must match exactly,
    // with none missing and none extra.
    for (int i = 0; i < 400; ++i) {
      int n = 0;
      bool turned = false;
      EXPECT_TRUE(CityGenerator::TrySubdivide(c.size, n, turned, true));
      seen.insert(n);
      // These pieces fit only along the plot: a 2 x 1 piece laid across a 3 x 1 plot would stick
      // out, and so would a 3 x 1 piece across one of 3 x 2.
      if ((c.size == 3 && n == 2) || (c.size == 6 && n == 3)) {
        EXPECT_FALSE(turned);
      }
    }
    EXPECT_EQ(seen, c.pieces) << c.size;
  }
  for (int size : {0, 1, 5, 7, 8}) {
    // The outputs start with wrong values to show that a refusal writes them too: the size comes
    // back whole and unturned, even when a split was forced.
    int n = -1;
    bool turned = true;
    EXPECT_FALSE(CityGenerator::TrySubdivide(size, n, turned, true)) << size;
    EXPECT_EQ(n, size);
    EXPECT_FALSE(turned);
  }
  // Unforced, a size splits with chance size / 10.
  for (int size : {2, 9}) {
    // Size 2 should split in about 0.2 of the draws and size 9 in about 0.9. The tolerance of 0.04
    // is more than four standard deviations for 2000 draws.
    Random::InitState(11);
    int splits = 0;
    for (int i = 0; i < 2000; ++i) {
      int n = 0;
      bool turned = false;
      splits += CityGenerator::TrySubdivide(size, n, turned, false);
    }
    EXPECT_NEAR(splits / 2000.0, size / 10.0, 0.04) << size;
  }
}

// Corners are inclusive, so {0, 0, 2, 1} is 3 tiles along x and 2 along y. That shape faces North
// and the upright one East; the flag swaps the two, and a square keeps North.
TEST(CityLayout, PlotDirectionTurnsTheLongSideAlongY) {
  EXPECT_EQ(CityGenerator::PlotDirection({0, 0, 2, 1}, false), Direction::North) << "3 x 2";
  EXPECT_EQ(CityGenerator::PlotDirection({0, 0, 1, 2}, false), Direction::East) << "2 x 3";
  EXPECT_EQ(CityGenerator::PlotDirection({0, 0, 2, 1}, true), Direction::East);
  EXPECT_EQ(CityGenerator::PlotDirection({0, 0, 1, 2}, true), Direction::North);
  EXPECT_EQ(CityGenerator::PlotDirection({0, 0, 2, 2}, false), Direction::North);
}

TEST_F(CityGeneration, FreeBlocksHoldOneLargestBuildingEach) {
  generator->subdivideBlocks = false;
  generator->GenerateCity(Vector2(), true);
  EXPECT_EQ(generator->core, Vector2(16, 16));
  EXPECT_EQ(Built(), 100) << "blocks start at 1, 4, .. 28 on both axes";
  // The edge tiles take no building: the border blocks hold smaller ones.
  int whole = 0;
  // Inner blocks start at 4, 7, .. 25, eight on each axis, which gives the 64 whole ones. Neither
  // remainder can be negative, so a sum of 0 means that both are 0.
  for (SimpleBuildingBehaviour* b : manager->Buildings()) {
    const int x = b->instanceData.x, y = b->instanceData.y;
    if (x < 4 || x > 25 || y < 4 || y > 25) continue;
    ++whole;
    EXPECT_EQ(b->instanceData.buildingTypeIndex, 5) << x << ", " << y;
    EXPECT_EQ((x - 1) % 3 + (y - 1) % 3, 0) << "at the block's origin";
  }
  EXPECT_EQ(whole, 64);
  EXPECT_EQ(generator->ScheduledBuildingCount(), 0);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "City generated with 100 buildings"));
}

TEST_F(CityGeneration, ARectangleLongerAlongYFacesEast) {
  generator->subdivideBlocks = false;
  // Filling row y = 6 leaves x 4 to 6 and y 4 to 5 free in the first block. Filling column x = 9
  // leaves x 7 to 8 and y 4 to 6 in the second. Both plots take type 4, and facing East swaps its
  // 3 x 2 into 2 x 3.
  for (int x : {4, 5, 6}) Build(x, 6);  // block (4, 4): 3 x 2 free
  for (int y : {4, 5, 6}) Build(9, y);  // block (7, 4): 2 x 3 free
  generator->GenerateCity(Vector2(), true);
  SimpleBuildingBehaviour* wide = manager->GetBuildingInTile(4, 4);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->instanceData.buildingTypeIndex, 4);
  EXPECT_EQ(wide->instanceData.direction, Direction::North);
  EXPECT_EQ(wide->width, 3);
  EXPECT_EQ(wide->length, 2);
  SimpleBuildingBehaviour* tall = manager->GetBuildingInTile(7, 4);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->instanceData.buildingTypeIndex, 4);
  EXPECT_EQ(tall->instanceData.direction, Direction::East);
  EXPECT_EQ(tall->width, 2);
  EXPECT_EQ(tall->length, 3);
}

TEST_F(CityGeneration, HeightsAtTheCoreAndTheirLoneliness) {
  generator->scaleByLoneliness = false;
  std::set<int> plain;
  for (int i = 0; i < 300; ++i) plain.insert(generator->PlotHeight(0.0f, 16, 16, nullptr));
  EXPECT_EQ(*plain.begin(), 10);
  EXPECT_EQ(*plain.rbegin(), 15);
  generator->scaleByLoneliness = true;
  const int cells = 32 / 3 + 1;
  // Without weights the heights run from 10 to 15. The bounds here are those halved for weight 0
  // and times 1.5 for weight 9, with fractions dropped: 7.5 becomes 7 and 22.5 becomes 22.
  for (auto [weight, low, high] : {std::tuple{0, 5, 7}, std::tuple{9, 15, 22}}) {
    // Every cell gets the same weight, so the result does not depend on which cells around the
    // plot are read.
    std::vector<std::vector<int>> weights(cells, std::vector<int>(cells, weight));
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(generator->PlotHeight(0.0f, 16, 16, &weights));
    EXPECT_EQ(*seen.begin(), low) << weight;
    EXPECT_EQ(*seen.rbegin(), high) << weight;
  }
  // Half the diagonal away: u = 1, v in 0..1.
  generator->scaleByLoneliness = false;
  std::set<int> far;
  for (int i = 0; i < 100; ++i) far.insert(generator->PlotHeight(32 * 0.5f * 1.4142135f, 1, 1, nullptr));
  EXPECT_EQ(far, (std::set<int>{1, 2}));
}

TEST_F(CityGeneration, TheRadiusLimitsWhatIsBuiltAtOnce) {
  generator->subdivideBlocks = false;
  generator->restrictToRadiusFromCore = true;
  // Blocks near the core are built and the rest are scheduled, so the two together still make 100.
  generator->GenerateCity(Vector2(), true);
  ASSERT_GT(Built(), 0);
  for (SimpleBuildingBehaviour* b : manager->Buildings())
    EXPECT_LT(Vector2::Distance(Vector2(b->instanceData.x + 1.5f, b->instanceData.y + 1.5f), generator->core), 8.0f);
  EXPECT_EQ(Built() + generator->ScheduledBuildingCount(), 100);
  for (const auto& s : generator->ScheduledBuildings()) {
    EXPECT_GE(Vector2::Distance(Vector2(s.value.x + 1.5f, s.value.y + 1.5f), generator->core), 8.0f);
    // The radius is measured from the middle of the block, hence the 1.5, but the weight from its
    // first tile. A plot at (4, 16) is 12 tiles from the core and weighs 1 / 12, so nearer plots
    // weigh more, up to 1.
    EXPECT_FLOAT_EQ(s.weight, std::min(1.0f, 1.0f / Vector2::Distance(Vector2(s.value.x, s.value.y), generator->core)));
  }
}

TEST_F(CityGeneration, LoadingSchedulesOnlyTheFreePlots) {
  generator->subdivideBlocks = false;
  // Half density leaves plenty of both built and scheduled plots; with too few of either the
  // comparison after loading would show little.
  generator->density = 0.5f;
  generator->GenerateCity(Vector2(), true);
  const int built = Built();
  const int scheduled = generator->ScheduledBuildingCount();
  ASSERT_GT(built, 10);
  ASSERT_GT(scheduled, 10);
  generator->Save(3, 0);
  // The core is moved away so that finding it at (16, 16) again proves that it was read back. The
  // schedule is worked out anew from the plots still free, so its count must not double.
  generator->core = Vector2(1, 1);
  generator->Load(3, 0);
  EXPECT_EQ(generator->core, Vector2(16, 16));
  EXPECT_EQ(Built(), built) << "loading places nothing";
  EXPECT_EQ(generator->ScheduledBuildingCount(), scheduled);
  // With the record deleted, loading reports an error and keeps the schedule it had.
  CityGenerator::Delete(3, 0);
  generator->Load(3, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to load city generation data"));
  EXPECT_EQ(generator->ScheduledBuildingCount(), scheduled);
}

TEST_F(CityGeneration, GrowthStepsOnTimeAndToggles) {
  generator->subdivideBlocks = false;
  // Nothing is built at once, so all 100 plots wait in the schedule.
  generator->density = 0.0f;
  generator->GenerateCity(Vector2(), true);
  ASSERT_EQ(Built(), 0);
  // The switch alone does not start growth; StartGrowing is needed as well.
  generator->growCity.SetValue(true);
  EXPECT_EQ(Built(), 0) << "not started";
  generator->StartGrowing();
  // The first building is due after a first wait of 5 s and an interval of about 5 s, so none may
  // stand at 9.8 s and one must at 10.2 s.
  Run(9.8f, 0.1f);
  EXPECT_EQ(Built(), 0);
  Run(0.4f, 0.1f);
  EXPECT_EQ(Built(), 1) << "a declined road request builds at once";
  EXPECT_EQ(manager->Buildings()[0]->instanceData.constructionState,
            City::BuildingConstructionState::UnderConstruction);
  // The interval shrinks with the time played: after about 10.2 s it is 5 x 0.996^10.2, or roughly
  // 4.8 s.
  EXPECT_NEAR(generator->currentCityGrowthBuildTime, 5.0f * std::pow(0.996f, Time::timeSinceLevelLoad()), 0.05f);
  // Off and on: a fresh first wait of 5 s and then the interval.
  generator->growCity.SetValue(false);
  generator->growCity.SetValue(true);
  Run(9.5f, 0.1f);
  EXPECT_EQ(Built(), 1);
  Run(1.0f, 0.1f);
  EXPECT_EQ(Built(), 2);
  generator->StopGrowing();
  Run(20.0f, 0.5f);
  EXPECT_EQ(Built(), 2);
  EXPECT_EQ(generator->ScheduledBuildingCount(), 98);
}

TEST_F(CityGeneration, TryBuildDropsAPlotThatIsNoLongerFree) {
  // Type 5 covers 3 x 3 tiles, here 5 to 7 on both axes, so the house at (6, 6) blocks it. The
  // plot leaves the schedule although nothing was built, and is not tried again.
  generator->Enqueue(ScheduledBuilding{5, 5, 5, Direction::North, 3});
  Build(6, 6);
  std::optional<ScheduledBuilding> value;
  EXPECT_FALSE(generator->TryBuild(value));
  EXPECT_FALSE(value.has_value());
  EXPECT_EQ(generator->ScheduledBuildingCount(), 0);
  EXPECT_FALSE(generator->TryBuild(value)) << "empty schedule";
}

TEST_F(CityGeneration, FreedLandIsRescheduledAfterTenSeconds) {
  generator->subdivideBlocks = false;
  generator->GenerateCity(Vector2(), true);
  ASSERT_EQ(generator->ScheduledBuildingCount(), 0);
  SimpleBuildingBehaviour* b = manager->GetBuildingInTile(10, 10);
  ASSERT_NE(b, nullptr);
  // This plot is freed before growth starts. It must stay forgotten later too, which is why
  // exactly one plot is expected at the end.
  manager->RemoveBuilding(*b, true);
  Run(2.0f, 0.1f);
  EXPECT_EQ(generator->ScheduledBuildingCount(), 0) << "not growing: nothing is reclaimed";
  generator->StartGrowing();  // growCity stays off
  SimpleBuildingBehaviour* other = manager->GetBuildingInTile(19, 19);
  ASSERT_NE(other, nullptr);
  // The tile is copied first, as the building cannot be asked once it is removed.
  const int ox = other->instanceData.x, oy = other->instanceData.y;
  manager->RemoveBuilding(*other, true);
  Run(9.8f, 0.1f);
  EXPECT_EQ(generator->ScheduledBuildingCount(), 0);
  Run(0.4f, 0.1f);
  ASSERT_EQ(generator->ScheduledBuildingCount(), 1);
  const ScheduledBuilding& s = generator->ScheduledBuildings()[0].value;
  EXPECT_EQ(s.x, ox);
  EXPECT_EQ(s.y, oy);
  EXPECT_EQ(s.buildingIndex, 5);
}

}  // namespace
