/*
 * Follows trees through planting, growth, clearing and regrowth on a flat map whose noise and
 * forest are wiped, so that each test supplies only what it needs. A planted tree is first an
 * object registered in `growingTrees` and becomes an instance in the terrain data when full grown,
 * while `forestedAreas` keeps the count per tile. Growth and regrowth advance with frames, so the
 * frame counts in the tests decide which stage is seen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"

using City::GrowingTreeBehaviour;
using City::TreeType;

class ForestTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world->treeTypes = {TreeType{}, TreeType{}};
    world->treeTypes[1].treePrototypeIndex = 1;
    world->worldData.treeyness = 0.5f;
    MakeFlat(33, 5, 0);  // every tile five steps over the water
    // 33 vertices make 32 tiles a side, stored as x + y * 32. The loop resizes only maps that
    // exist, and SetNoise indexes them by type, so there must already be one per tree type here.
    for (auto& map : world->worldData.treeMaps) map.assign(32 * 32, 0.0f);
    world->forestedAreas.clear();
    terrain->terrainData->SetTreeInstances({}, false);
  }
  void SetNoise(int type, int x, int y, float v) {
    world->worldData.treeMaps[static_cast<size_t>(type)][static_cast<size_t>(x + y * 32)] = v;
  }
  // Tree positions are fractions of the terrain's side, so the centre of tile 9 is 9.5 / 32 =
  // 0.297.
  TreeInstance TreeOn(int x, int y) {
    TreeInstance t;
    t.position = Vector3((x + 0.5f) / 32.0f, 0.0f, (y + 0.5f) / 32.0f);
    return t;
  }
  // Goes through at(), so the tile must have an entry when this is called.
  GrowingTreeBehaviour* Growing(int x, int y) { return world->growingTrees.at(world->GetTileCoordKey(x, y)).Get(); }
};

TEST_F(ForestTest, TheBandRewardsOnlyItsMiddle) {
  TreeType band;  // 0..10
  EXPECT_FLOAT_EQ(band.GetOptimality(5), 0.25f);
  EXPECT_EQ(band.GetOptimality(4), 0.0f);
  EXPECT_EQ(band.GetOptimality(6), 0.0f);
  EXPECT_EQ(band.GetOptimality(11), 0.0f);

  SetNoise(0, 6, 6, 0.3f);
  EXPECT_NEAR(world->GetTreeLifeForce(6, 6, 0), 0.3f + 0.25f - 0.5f, 1e-6f);
  world->worldData.waterLevel = 1;  // four steps over: no bonus, too little noise
  // 0.3 alone is 0.2 short of the 0.5 needed; the result stops at zero instead of going negative.
  EXPECT_EQ(world->GetTreeLifeForce(6, 6, 0), 0.0f);

  // A band of one height gives nothing, and never NaN.
  world->worldData.waterLevel = 0;
  world->treeTypes[0].lowestHeightOverSea = world->treeTypes[0].highestHeightOverSea = 5;
  // Noise of 0.9 would pass by itself, so the zero below comes from the empty band and not from a
  // lack of noise.
  SetNoise(0, 6, 6, 0.9f);
  const float force = world->GetTreeLifeForce(6, 6, 0);
  EXPECT_FALSE(std::isnan(force));
  EXPECT_EQ(force, 0.0f);
}

TEST_F(ForestTest, NoiseIsSharedOutWhenItSumsAboveOne) {
  for (TreeType& t : world->treeTypes) t.highestHeightOverSea = 9;  // 5 is off the middle
  // The noises sum to 1.4 and are each divided by it. Unshared, type 1 would pass with its 0.6.
  SetNoise(0, 8, 8, 0.8f);
  SetNoise(1, 8, 8, 0.6f);
  EXPECT_NEAR(world->GetTreeLifeForce(8, 8, 0), 0.8f / 1.4f - 0.5f, 1e-6f);  // 0.571
  EXPECT_EQ(world->GetTreeLifeForce(8, 8, 1), 0.0f);                         // 0.429 is not enough
}

TEST_F(ForestTest, ARandomTreeDrawsColourThenPosition) {
  TreeType type;
  type.scale = 1.3f;
  type.treePrototypeIndex = 1;
  Random::InitState(7);
  const TreeInstance tree = world->GetRandomTree(4, 6, type);
  // The same seed replays the draws the tree was made from. An added, dropped or reordered draw in
  // GetRandomTree shifts the values and fails the comparisons below.
  Random::InitState(7);
  const float spread = Random::Range(-0.2f, 0.2f);
  const float fx = Random::Range(0.1f, 0.9f);
  const float fz = Random::Range(0.1f, 0.9f);
  // The spread keeps brightness between 0.6 and 1.0, so the byte lies between 153 and 255, the
  // same for red, green and blue.
  const auto b = static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(0.8f + spread) * 255.0f));
  EXPECT_EQ(tree.color, (Color32{b, b, b, 255}));
  EXPECT_EQ(tree.lightmapColor, tree.color);
  EXPECT_FLOAT_EQ(tree.position.x, (4 + fx) / 32.0f);
  EXPECT_FLOAT_EQ(tree.position.z, (6 + fz) / 32.0f);
  EXPECT_NEAR(tree.position.y, 21.0f / 33.0f, 1e-5f);  // step 5 drawn at (5 + 16) / 33
  EXPECT_EQ(tree.widthScale, 1.3f);
  EXPECT_EQ(tree.heightScale, 1.3f);
  EXPECT_EQ(tree.prototypeIndex, 1);
}

TEST_F(ForestTest, AGrowingTreeCountsByItsProgressUntilFullGrown) {
  GameObject& pine = Templates::CreateEmpty("Pine");
  // Both slots hold the pine, so the name checked below does not depend on the prototype index.
  terrain->terrainData->SetTreePrototypes({TreePrototype{&pine}, TreePrototype{&pine}});
  world->PlantTree(TreeOn(9, 9));
  Frame();
  GrowingTreeBehaviour* growing = Growing(9, 9);
  ASSERT_NE(growing, nullptr);
  EXPECT_EQ(growing->gameObject()->name(), "Growing Pine");
  EXPECT_EQ(growing->transform().parent(), &terrain->transform());
  growing->size = 0.5f;
  EXPECT_FLOAT_EQ(world->GetWoodValue(9, 9), 1.5f);
  // Enough frames to finish growing: the entry leaves `growingTrees` and one terrain instance
  // takes its place, with the tile's count still at one.
  Frames(90);
  EXPECT_FLOAT_EQ(world->GetWoodValue(9, 9), 1.0f);
  EXPECT_EQ(world->GetTreeCount(9, 9), 1);
  EXPECT_TRUE(world->growingTrees.empty());
  EXPECT_EQ(terrain->terrainData->treeInstanceCount(), 1);
}

TEST_F(ForestTest, HandPlantingStopsAboveThreeTrees) {
  const int key = world->GetTileCoordKey(12, 12);
  // Only the count is set, with no trees behind it. The limit is tested before planting, so three
  // still admits a fourth and four is refused.
  world->forestedAreas[key] = 3;
  EXPECT_TRUE(world->HandPlantTree(12, 12, false));
  EXPECT_EQ(world->GetTreeCount(12, 12), 4);
  EXPECT_FALSE(world->HandPlantTree(12, 12, false));
  EXPECT_EQ(world->GetTreeCount(12, 12), 4);

  // The planted tree is remembered in its type's noise and clears the removal.
  world->worldData.removedTrees.insert(world->GetTileCoordKey(14, 12));
  EXPECT_TRUE(world->HandPlantTree(14, 12, true));
  EXPECT_FALSE(world->worldData.removedTrees.contains(world->GetTileCoordKey(14, 12)));
  // The type is chosen by the planting, so the sum is checked: one type's noise becomes 1 and the
  // other's stays 0.
  EXPECT_EQ(world->TreeNoise(0, 14, 12) + world->TreeNoise(1, 14, 12), 1.0f);
  // Every tile is five steps over the water, so a top of 4 shuts out both types. The last argument
  // decides whether that matters.
  for (TreeType& t : world->treeTypes) t.highestHeightOverSea = 4;
  EXPECT_FALSE(world->HandPlantTree(16, 12, true));  // outside every band
  EXPECT_TRUE(world->HandPlantTree(16, 12, false));

  // Without tree types there is nothing to plant, and no draw is made.
  world->treeTypes.clear();
  const RandomState before = Random::GetState();
  EXPECT_FALSE(world->HandPlantTree(18, 12, false));
  EXPECT_EQ(Random::GetState(), before);
}

TEST_F(ForestTest, ASecondPlantingOnATileOwnsItsEntry) {
  world->PlantTree(TreeOn(10, 10));
  world->PlantTree(TreeOn(10, 10));
  Frame();
  // A tile has one entry and the latest planting holds it, so the first tree has to be found by
  // elimination.
  GrowingTreeBehaviour* second = Growing(10, 10);
  GrowingTreeBehaviour* first = nullptr;
  for (GrowingTreeBehaviour* g : FindObjectsOfType<GrowingTreeBehaviour>())
    if (g != second) first = g;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(world->GetTreeCount(10, 10), 2);

  // The first finishing leaves the second's entry alone.
  first->size = first->maxSize - 0.001f;
  Frames(2);
  EXPECT_EQ(Growing(10, 10), second);
  EXPECT_EQ(terrain->terrainData->treeInstanceCount(), 1);

  // A third planting, then the tile is cleared: the registered tree goes at
  // once, the other one finishing on a bare tile is dropped.
  world->PlantTree(TreeOn(10, 10));
  Frame();
  GrowingTreeBehaviour* third = Growing(10, 10);
  world->Bulldoze(10, 10);
  Frames(8);
  EXPECT_FALSE(world->DoesTileHaveForest(10, 10));
  EXPECT_TRUE(world->growingTrees.empty());
  EXPECT_EQ(terrain->terrainData->treeInstanceCount(), 0);  // the finished tree was removed too
  // Shows that the third planting had taken over the entry, which leaves the second as the
  // unregistered tree that outlives the clearing.
  ASSERT_NE(second, third);
  // Time for the second tree to reach full size; it must add neither an instance nor a count to
  // the bare tile.
  Frames(90);
  EXPECT_EQ(terrain->terrainData->treeInstanceCount(), 0);
  EXPECT_FALSE(world->DoesTileHaveForest(10, 10));
  EXPECT_TRUE(FindObjectsOfType<GrowingTreeBehaviour>().empty());
}

TEST_F(ForestTest, ClearedTilesRegrowNextToForest) {
  // A chance of 1 takes luck out of the regrowth. Tile (20, 20) then has both a forested neighbour
  // and a life force of 0.9 + 0.25 - 0.5 = 0.65.
  world->worldData.treeRegrowChance = 1.0f;
  SetNoise(0, 20, 20, 0.9f);
  world->forestedAreas[world->GetTileCoordKey(21, 20)] = 1;  // the neighbour
  world->worldData.removedTrees = {world->GetTileCoordKey(20, 20), world->GetTileCoordKey(25, 25)};
  Frames(70);
  EXPECT_TRUE(world->DoesTileHaveForest(20, 20));
  EXPECT_EQ(world->GetTreeCount(20, 20), 1);  // one tree a pass, though both types drew
  EXPECT_EQ(world->worldData.removedTrees, (std::set<int>{world->GetTileCoordKey(25, 25)}));  // alone: stays bare
}
