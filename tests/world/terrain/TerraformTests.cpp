/*
 * Queues terraforming orders on a flat 33-vertex world, lets frames pass and checks heights,
 * trees, splat layers and the edit events. The world works through its queue against a time budget
 * read from a clock that the fixture replaces, so a test decides how many orders fit in a frame.
 * Each edit event adds its flag to a list, which shows both how many batches ended and whether
 * they changed the terrain. Heights must be read after enough frames, since an order only waits in
 * the queue when it is given.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldFixture.h"

using Order = City::WorldBehaviour::TerraformOrder;

class TerraformTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeFlat(33, 0, -1);
    // The clock moves only when it is read, by msPerRead. At 0 it stands still and the budget
    // lasts; at 1.0 the number of reads alone decides when a frame is full, whatever the machine's
    // speed.
    world->SetTerraformClock([this] { return clockMs += msPerRead; });
    world->OnWorldWasEdited.Add([this](bool affected) { events.push_back(affected); });
  }
  // A tree instance standing on a tile, counted as its forest.
  void PutTree(int x, int y) {
    auto trees = terrain->terrainData->treeInstances();
    TreeInstance tree;
    // Tree positions are fractions of the terrain's 32 tiles, and the half puts the tree in the
    // middle of its tile: x = 10 gives 10.5 / 32 = 0.328.
    tree.position = Vector3((x + 0.5f) / 32.0f, 0.0f, (y + 0.5f) / 32.0f);
    trees.push_back(tree);
    // The instance and the forest entry are two separate records of the same tree, so both are set
    // here; the tests check that both go.
    terrain->terrainData->SetTreeInstances(trees, false);
    world->forestedAreas[world->GetTileCoordKey(x, y)] = 1;
  }
  int Trees() const { return terrain->terrainData->treeInstanceCount(); }

  double clockMs = 0.0;
  double msPerRead = 0.0;  // a frame's budget never runs out unless a test says so
  std::vector<bool> events;
};

TEST_F(TerraformTest, ARaiseBuildsAPyramidAndMarksItsForest) {
  PutTree(10, 12);
  PutTree(3, 25);
  world->RaiseTerrain(10, 12, 3);
  Frames(30);
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      // The ring is the larger of the two distances, so slopes are square and diagonals fall as
      // fast as the axes: dx = 2, dy = 1 is ring 2 and stands at 3 - 2 = 1. The window reaches
      // ring 4 to show that the ground beyond stays at 0.
      const int ring = std::max(std::abs(dx), std::abs(dy));
      EXPECT_EQ(Height(10 + dx, 12 + dy), std::max(3 - ring, 0)) << dx << "," << dy;
    }
  EXPECT_EQ(events, (std::vector<bool>{true}));
  EXPECT_EQ(Trees(), 1);  // the tree on the pyramid is gone, the other stands
  EXPECT_TRUE(world->worldData.removedTrees.contains(world->GetTileCoordKey(10, 12)));
  EXPECT_FALSE(world->DoesTileHaveForest(10, 12));
  EXPECT_TRUE(world->DoesTileHaveForest(3, 25));
  EXPECT_EQ(collider->heights(), world->worldData.heightMapFloats);  // pushed once the batch ended
}

TEST_F(TerraformTest, OrdersStoreTheRowAndFixTheirTargetWhenQueued) {
  world->RaiseTerrain(5, 9, 1);
  // Both orders are queued while the vertex is still at 0, so both aim at height 1. The second
  // finds its target already reached, and the vertex ends at 1, not 2.
  world->RaiseTerrain(5, 9, 1);
  ASSERT_EQ(world->terraformQueue.size(), 2u);
  EXPECT_EQ(world->terraformQueue.front().x, 9);  // the row
  EXPECT_EQ(world->terraformQueue.front().y, 5);
  Frames(30);
  // Row 9, column 5 is the vertex (5, 9) as the caller named it. The mirrored vertex (9, 5) must
  // stay untouched, which would fail if the swapped order were read the wrong way round.
  EXPECT_EQ(world->worldData.heightMap[9 * 33 + 5], 1);
  EXPECT_EQ(Height(9, 5), 0);
  world->RaiseTerrain(5, 0, 2);  // a border vertex never moves
  world->RaiseTerrain(32, 7, 2);
  Frames(30);
  EXPECT_EQ(Height(5, 0), 0);
  EXPECT_EQ(Height(32, 7), 0);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(TerraformTest, LoweringStopsAtTheMask) {
  world->worldData.maskHeight = 0;
  SetHeight(8, 8, 2);
  // SetHeight writes only the integer step, so the heightmap is reset before the order runs.
  Reset();
  world->LowerTerrain(8, 8, 5);
  Frames(30);
  EXPECT_EQ(Height(8, 8), 0);
  world->LowerTerrain(8, 8, 1);
  Frames(30);
  EXPECT_EQ(Height(8, 8), 0);
  // The second lowering starts at the mask height and has nowhere to go, so its batch still raises
  // an event, but with false.
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  world->clampToMaskHeight = false;
  world->LowerTerrain(8, 8, 2);
  Frames(30);
  EXPECT_EQ(Height(8, 8), -2);
  EXPECT_EQ(Height(9, 9), -1);  // the neighbours follow down to one step
}

TEST_F(TerraformTest, LevellingIsInclusiveAndSlopesItsRing) {
  world->LevelTerrain(10, 20, 13, 22, 4);
  Frames(40);
  for (int y = 20; y <= 22; ++y)
    for (int x = 10; x <= 13; ++x) EXPECT_EQ(Height(x, y), 4) << x << "," << y;
  // A tile needs its four corners level, so 4 x 3 levelled vertices make only 3 x 2 flat tiles.
  for (int y = 20; y <= 21; ++y)
    for (int x = 10; x <= 12; ++x) EXPECT_TRUE(world->IsTileFlat(x, y));
  EXPECT_EQ(Height(9, 21), 3);
  EXPECT_EQ(Height(8, 21), 2);
  EXPECT_EQ(Height(14, 20), 3);
  // Two rows beyond the last levelled row, 22, the slope has come down to 4 - 2 = 2; at (5, 21),
  // five columns out, it has reached the ground.
  EXPECT_EQ(Height(11, 24), 2);
  EXPECT_EQ(Height(5, 21), 0);
  EXPECT_EQ(events, (std::vector<bool>{true}));
  world->LevelTerrain(10, 20, 13, 22, 4);  // already level, still counts
  Frames(30);
  EXPECT_EQ(events, (std::vector<bool>{true, true}));
  // Unlike a raise, which leaves border vertices where they are, levelling includes the ones
  // inside its rectangle.
  world->LevelTerrain(0, 0, 2, 2, 3);  // a rectangle on the border moves the border too
  Frames(30);
  EXPECT_EQ(Height(0, 0), 3);
  EXPECT_EQ(Height(2, 0), 3);
}

TEST_F(TerraformTest, ABurstOverThreeFramesRaisesThreeEvents) {
  msPerRead = 1.0;  // sixteen orders fill a frame
  for (int x = 2; x < 18; ++x) world->BulldozeTile(x, 3);
  world->RaiseTerrain(20, 20, 1);
  for (int x = 2; x < 22; ++x) world->BulldozeTile(x, 5);
  // 16 + 1 + 20 orders. At sixteen a frame they split into 16, 16 and 5, so the raise falls in the
  // second frame and the routine yields twice.
  ASSERT_EQ(world->terraformQueue.size(), 37u);
  Frames(40);
  EXPECT_TRUE(world->terraformQueue.empty());
  // First what the first frame did, then what was done since the queue was idle.
  EXPECT_EQ(events, (std::vector<bool>{false, true, true}));
  int yields = 0;
  for (const auto& e : log->entries()) yields += e.message == "Had only time to terraform 16 then had to yield.";
  EXPECT_EQ(yields, 2);
}

TEST_F(TerraformTest, RefusedOrdersLeaveTheQueueWorking) {
  world->RaiseTerrain(40, 2, 1);
  world->LevelTerrain(30, 30, 35, 35, 2);
  world->BulldozeTile(-1, 4);
  EXPECT_TRUE(world->terraformQueue.empty());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "Refused to raise vertex (40, 2)"));
  EXPECT_EQ(log->Count(LogLevel::Warning), 3);
  // Orders pushed past the entry points are dropped by the routine, which goes on.
  world->terraformQueue.push_back(Order::RaiseLower(50, 50, 3, false, false));
  Order odd = Order::Bulldoze(3, 3, false);
  odd.orderType = static_cast<Order::OrderType>(9);
  world->terraformQueue.push_back(odd);
  // Queued behind both bad orders, so reaching height 1 proves that the routine got past them.
  world->RaiseTerrain(4, 4, 1);
  Frames(30);
  EXPECT_EQ(Height(4, 4), 1);
  EXPECT_EQ(events, (std::vector<bool>{true}));
  // A later batch shows that the routine is still alive after it has gone idle once.
  world->RaiseTerrain(6, 6, 1);
  Frames(30);
  EXPECT_EQ(Height(6, 6), 1);
}

TEST_F(TerraformTest, BulldozingAreasQueuedIsExclusiveAndAtOnceInclusive) {
  const auto ash = [&](int x, int y) { return terrain->terrainData->GetAlphamaps(x, y, 1, 1).values[3]; };
  // The corners may come in descending order. At once, both ends count: 3 to 5 each way is 9
  // tiles.
  world->BulldozeAreaImmediate(5, 5, 3, 3, true);
  EXPECT_EQ(world->tilesToRemoveTrees.size(), 9u);
  EXPECT_EQ(ash(5, 5), 1.0f);
  // Cleared so that an empty set below can only mean that the tiles in the first column and first
  // row were left out.
  world->tilesToRemoveTrees.clear();
  world->Bulldoze(0, 7);
  world->Bulldoze(7, 0);
  EXPECT_TRUE(world->tilesToRemoveTrees.empty());
  world->Bulldoze(31, 31);
  EXPECT_TRUE(world->tilesToRemoveTrees.contains(31 + 31 * 32));

  // Queued, the far end is left out: 14 down to 12 covers tiles 12 and 13 only.
  world->BulldozeArea(14, 14, 12, 12, true);
  Frames(30);
  EXPECT_EQ(ash(12, 12), 1.0f);
  EXPECT_EQ(ash(13, 13), 1.0f);
  EXPECT_EQ(ash(14, 13), 0.0f);
  EXPECT_EQ(ash(13, 14), 0.0f);
  EXPECT_EQ(events, (std::vector<bool>{false}));
}

TEST_F(TerraformTest, TheForestWaitsWhileOrdersArePending) {
  msPerRead = 1.0;
  PutTree(7, 7);
  world->Bulldoze(7, 7);
  // 200 orders at sixteen a frame need 13 frames, so nine frames can finish at most 144 and the
  // queue cannot be empty at the first check.
  for (int i = 0; i < 200; ++i) world->BulldozeTile(2 + i % 20, 2 + i / 20);
  Frames(9);  // the routines have woken, the queue is still long
  ASSERT_FALSE(world->terraformQueue.empty());
  EXPECT_EQ(Trees(), 1);
  Frames(40);
  EXPECT_TRUE(world->terraformQueue.empty());
  EXPECT_EQ(Trees(), 0);
}
