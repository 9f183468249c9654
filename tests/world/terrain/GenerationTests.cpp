/*
 * Checks world generation from its arithmetic up to the terrain, collider, mask and splat map it
 * fills. The first three tests call functions directly with fixed inputs. The others set
 * `worldData`, call Generate and mostly compare its results with one another, so they hold for
 * whatever heights are drawn. Generating with both flags true makes a fresh world, while both
 * false rebuilds the stored one from its own seeds and leaves the shared generator as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WorldFixture.h"
#include "world/terrain/MapGenerator.h"

using City::WorldBehaviour;

// Sizes go to the nearest of 33, 65, 129, 257 and 513, and anything outside that range to its
// ends. 100 is 29 away from 129 but 35 from 65, so it becomes 129.
TEST(TerrainGeneration, GridSizesAreForcedOntoPowersOfTwoPlusOne) {
  struct Case {
    int requested, forced;
  };
  // 49 and 97 lie halfway between two sizes: the larger wins.
  for (Case c : {Case{0, 33}, Case{-5, 33}, Case{33, 33}, Case{34, 33}, Case{49, 65}, Case{65, 65}, Case{97, 129},
                 Case{100, 129}, Case{600, 513}, Case{513, 513}})
    EXPECT_EQ(WorldBehaviour::ForcedHeightMapSize(c.requested), c.forced) << c.requested;
}

TEST(TerrainGeneration, WaterLevelsRoundHalvesToEven) {
  // With wateriness 0.5 the line lies one step under the average.
  EXPECT_EQ(WorldBehaviour::WaterLevelFor(0.5f, 10, 0, 6.5f), 6);
  // The arguments are wateriness, highest, lowest and average height. Here -1.5 less one is -2.5,
  // which rounds to the even -2, just as 5.5 rounds to 6 above.
  EXPECT_EQ(WorldBehaviour::WaterLevelFor(0.5f, 10, -6, -1.5f), -2);
  EXPECT_EQ(WorldBehaviour::WaterLevelFor(0.0f, 10, -3, 2.0f), -3);  // the lowest inner vertex
  EXPECT_EQ(WorldBehaviour::WaterLevelFor(1.0f, 10, -3, 2.0f), 9);   // one under the highest
  // On a flat map the line drops below the only height there is, so nothing floods.
  EXPECT_EQ(WorldBehaviour::WaterLevelFor(0.5f, 0, 0, 0.0f), -1);
}

TEST(TerrainGeneration, TheGaussianDrawRedrawsACentredPair) {
  // Each draw d becomes 2d - 1. The first pair gives (0, 0), whose squared length of zero cannot
  // go through the logarithm and division, so it is thrown away. The second gives (0.5, 0) with
  // squared length 0.25 and a result of about 0.555.
  std::vector<float> draws = {0.5f, 0.5f, 0.75f, 0.5f};
  size_t next = 0;
  const float g = City::MapGenerator::Gaussian([&] { return draws.at(next++); });
  EXPECT_EQ(next, 4u);
  EXPECT_TRUE(std::isfinite(g));
  EXPECT_NEAR(g, 0.5f * std::sqrt(-2.0f * std::log(0.25f) / 0.25f) / 3.0f, 1e-6f);
}

TEST_F(WorldTest, AFlatMapFloodsNothingAndSetsTheMask) {
  world->worldData.hillyness = 0.0f;
  world->worldData.heightMapSize = 100;
  world->Generate(true, true);
  EXPECT_EQ(world->worldData.heightMapSize, 129);
  for (int h : world->worldData.heightMap) ASSERT_EQ(h, 0);
  EXPECT_EQ(world->worldData.waterLevel, -1);
  EXPECT_EQ(world->worldData.maskHeight, -1);
  EXPECT_TRUE(world->IsTileAboveWaterLine(5, 5));
  EXPECT_EQ(terrain->terrainData->heightmapResolution(), 129);
  EXPECT_EQ(terrain->terrainData->alphamapResolution(), 128);
  // 128 tiles of width 2 make 256 a side, and the height is 0.5 * 128 * 2 = 128. The mask's top
  // therefore lies at 64 - 1.5 = 62.5.
  EXPECT_EQ(terrain->terrainData->size(), Vector3(256, 0.5f * 128 * 2, 256));
  // The mask's top at terrain y + height / 2 + hpt * (maskHeight - 0.5) * tile width.
  EXPECT_NEAR(world->MaskTop().y, 64.0f + 0.5f * -1.5f * 2.0f, 1e-4f);
  EXPECT_EQ(mask->transform().localScale(), Vector3(1.75f * 256, 0.5f * 128, 1.75f * 256));
}

TEST_F(WorldTest, HeightsReachTerrainAndColliderAsOneBlock) {
  world->worldData.heightMapSize = 33;
  world->Generate(true, true);
  const auto& floats = world->worldData.heightMapFloats;
  ASSERT_EQ(floats.size(), 33u * 33u);
  EXPECT_EQ(collider->heights(), floats);
  EXPECT_EQ(collider->size(), terrain->terrainData->size());
  for (int i = 0; i < 33; ++i) {
    EXPECT_EQ(floats[static_cast<size_t>(i)], 0.0f);            // row 0
    EXPECT_EQ(floats[static_cast<size_t>(i) * 33 + 32], 0.0f);  // column N - 1
  }
  // Floats are stored row by row, so vertex (7, 9) is at 9 * 33 + 7. Step 0 is drawn at 16 / 33,
  // which leaves room for heights below zero.
  const int h = Height(7, 9);
  EXPECT_FLOAT_EQ(floats[9 * 33 + 7], static_cast<float>(h + 16) / 33.0f);
  // Shown heights clamp to the terrain's box.
  SetHeight(5, 5, 40);
  int hi0, lo0;
  float avg0;
  world->ResetHeightmap(hi0, lo0, avg0);
  // Step 40 gives (40 + 16) / 33 = 1.70. The stored float keeps that value, and only the height
  // read from the terrain is held at its top.
  EXPECT_GT(floats[5 * 33 + 5], 1.0f);
  EXPECT_EQ(terrain->terrainData->GetHeight(5, 5), terrain->terrainData->size().y);
  // One reset may raise each version by just one; writing vertex by vertex would raise them many
  // times.
  const uint64_t before = terrain->terrainData->heightsVersion();
  const uint64_t colliderBefore = collider->version();
  int hi, lo;
  float avg;
  world->ResetHeightmap(hi, lo, avg);
  EXPECT_EQ(terrain->terrainData->heightsVersion(), before + 1);
  EXPECT_EQ(collider->version(), colliderBefore + 1);
}

TEST_F(WorldTest, ReseedingRepeatsForestAndSoilAndRestoresTheGenerator) {
  world->treeTypes = {City::TreeType{}, City::TreeType{}};
  world->treeTypes[1].treePrototypeIndex = 1;
  world->worldData.treeyness = 0.8f;
  world->Generate(true, true);
  // The copy shares its soil map by pointer, which is why a rebuild has to put in a new map
  // instead of writing into the old one.
  const City::WorldData first = world->worldData;
  const auto firstTrees = terrain->terrainData->treeInstances();
  ASSERT_FALSE(firstTrees.empty());
  ASSERT_EQ(first.treeMaps.size(), 2u);

  // Moves the shared generator to an unrelated state, so the same forest can only come from the
  // stored seeds.
  Random::InitState(999);
  Random::value();
  const RandomState before = Random::GetState();
  world->Generate(false, false);
  EXPECT_EQ(Random::GetState(), before);  // a loaded world draws nothing from the shared stream
  EXPECT_EQ(terrain->terrainData->treeInstances(), firstTrees);
  EXPECT_EQ(*world->worldData.soilFertilityMap, *first.soilFertilityMap);
  EXPECT_NE(world->worldData.soilFertilityMap.get(), first.soilFertilityMap.get());  // replaced, not rewritten
  EXPECT_EQ(world->worldData.waterLevel, first.waterLevel);
  EXPECT_EQ(world->worldData.maskHeight, first.maskHeight);

  // A removed tile gets no forest back; the outer ring never has any.
  int removed = -1;
  // Any forested tile will do; the loop leaves the last key it meets.
  for (const auto& [key, count] : world->forestedAreas) removed = key;
  ASSERT_GE(removed, 0);
  world->worldData.removedTrees.insert(removed);
  world->Generate(false, false);
  EXPECT_FALSE(world->DoesTileHaveForest(removed));
  for (const auto& [key, count] : world->forestedAreas) {
    const City::MapTile tile = world->GetTileFromKey(key);
    // With tiles 0 to 31 on each axis, the ring left bare is 0 and 31.
    EXPECT_TRUE(tile.x >= 1 && tile.y >= 1 && tile.x <= 30 && tile.y <= 30) << key;
  }
}

TEST_F(WorldTest, TheSplatMapHasATwoCellEdgeAndDirtUnderWater) {
  world->worldData.heightMapSize = 33;
  world->Generate(true, true);
  const TerrainData& data = *terrain->terrainData;
  const int t = 32;
  const float edge = 1.0f;
  // The two outermost cells on each side, walked along both axes, belong wholly to layer 1.
  for (int c : {0, 1, t - 2, t - 1})
    for (int o = 0; o < t; ++o) {
      EXPECT_EQ(data.GetAlphamaps(c, o, 1, 1).values[1], edge);
      EXPECT_EQ(data.GetAlphamaps(o, c, 1, 1).values[1], edge);
    }
  int wet = 0, dry = 0;
  for (int y = 2; y < t - 2; ++y)
    for (int x = 2; x < t - 2; ++x) {
      const std::vector<float> cell = data.GetAlphamaps(x, y, 1, 1).values;
      EXPECT_EQ(cell[1], 0.0f);
      if (world->IsTileAboveWaterLine(x, y)) {
        ++dry;
        // Fertility goes to layer 0 and the remainder to layer 2, so a fertility of 0.7 gives 0.7
        // and 0.3. Flooded cells are all layer 2.
        EXPECT_FLOAT_EQ(cell[0], world->GetSoilFertility(x, y));
        EXPECT_FLOAT_EQ(cell[0] + cell[2], 1.0f);
      } else {
        ++wet;
        EXPECT_EQ(cell, (std::vector<float>{0, 0, 1, 0, 0}));
      }
    }
  // Without both kinds of cell, one branch above would have gone unchecked.
  EXPECT_GT(wet, 0);
  EXPECT_GT(dry, 0);
}

TEST_F(WorldTest, FloodedVerticesLieUnderTheWaterLineAndDryOnesAbove) {
  for (int n : {33, 65, 129, 257, 513})
    for (float hpt : {0.5f, 1.0f}) {
      world->worldData.heightMapSize = n;
      world->worldData.heightPerTile = hpt;
      world->worldData.wateryness = 0.5f;
      world->Generate(true, true);
      const float line = world->WaterLine();
      const int level = world->worldData.waterLevel;
      // Samples every third vertex and leaves out the border, whose drawn heights are forced to
      // zero whatever the height map says.
      for (int y = 1; y < n - 1; y += 3)
        for (int x = 1; x < n - 1; x += 3) {
          const int h = Height(x, y);
          const float drawn = terrain->transform().position().y + terrain->terrainData->GetHeight(x, y);
          // Both comparisons are strict: a vertex drawn exactly on the line would count as neither
          // wet nor dry.
          if (h <= level)
            ASSERT_LT(drawn, line) << "N " << n << " hpt " << hpt << " h " << h;
          else
            ASSERT_GT(drawn, line) << "N " << n << " hpt " << hpt << " h " << h;
        }
    }
  // The reference point: 16.24 at N = 33, half-step tiles, level 0.
  world->worldData.heightMapSize = 33;
  world->worldData.heightPerTile = 0.5f;
  world->worldData.hillyness = 0.0f;
  world->Generate(true, false);
  // Set by hand, since a flat map gives -1. The terrain is 32 high, so step 0 is drawn at 16 / 33
  // * 32 = 15.52 and step 1 at 16.48, and the line has to fall between them.
  world->worldData.waterLevel = 0;
  EXPECT_NEAR(world->WaterLine(), 16.2424f, 1e-3f);
}
