/*
 * Checks terrain heights, splat weights, trees and world placement against a ramp whose values can
 * be worked out by hand. Heights go in as fractions of the terrain's height and come out of the
 * height queries in world units. The TerrainData tests need no engine; the last one uses the
 * engine fixture because Terrain is a component on a game object.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "support/EngineFixture.h"

namespace {

TerrainData Ramp() {
  // Height rises along X from 0 to 1 of size.y.
  TerrainData d;
  d.SetHeightmapResolution(33);
  d.SetSize({32, 8, 32});
  // 33 samples span 32 units, so sample x lies at x units and its height is x / 32 * 8 = x / 4.
  HeightBlock b{33, 33, std::vector<float>(33 * 33)};
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) b.at(x, y) = x / 32.0f;
  d.SetHeights(0, 0, b);
  return d;
}

TEST(TerrainDataTest, HeightsAreNormalisedBlocksReadBackInWorldUnits) {
  TerrainData d = Ramp();
  EXPECT_FLOAT_EQ(d.GetHeight(16, 3), 4.0f);
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(0.5f, 0.2f), 4.0f);
  // 0.515625 * 32 = 16.5, halfway between samples of height 4 and 4.25.
  EXPECT_NEAR(d.GetInterpolatedHeight(0.515625f, 0.7f), 4.125f, 1e-5f);  // between grid lines
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(2.0f, -1.0f), 8.0f);           // clamped to the edge
  Vector3 n = d.GetInterpolatedNormal(0.5f, 0.5f);
  // The ground rises 8 over 32 along X: the normal leans back against it.
  EXPECT_NEAR(n.x, -0.2425f, 1e-3f);
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  // The slope is 8 / 32 = 0.25, and atan(0.25) is 14.036 degrees.
  EXPECT_NEAR(d.GetSteepness(0.5f, 0.5f), 14.036f, 1e-2f);

  // Both values lie outside 0 to 1 and are stored clamped, as 1 and 0.
  HeightBlock patch{2, 1, {1.5f, -0.5f}};
  d.SetHeights(4, 5, patch);
  HeightBlock read = d.GetHeights(4, 5, 2, 1);
  EXPECT_EQ(read.values, (std::vector<float>{1.0f, 0.0f}));
  // The patch is two wide and would need column 33, but the last column is 32.
  EXPECT_THROW(d.SetHeights(32, 0, patch), std::out_of_range);
  EXPECT_THROW(d.SetHeights(0, 0, HeightBlock{2, 2, {1.0f}}), std::invalid_argument);
}

TEST(TerrainDataTest, SplatMapsHoldOneWeightPerLayer) {
  TerrainData d;
  d.SetTerrainLayers(std::vector<TerrainLayer>(5));
  d.SetAlphamapResolution(32);
  AlphamapBlock start = d.GetAlphamaps(0, 0, 1, 1);
  EXPECT_EQ(start.values, (std::vector<float>{1, 0, 0, 0, 0}));  // all in the first layer
  AlphamapBlock b{1, 1, 5, {0, 0, 1, 0, 0}};
  // The last valid texel of a 32 by 32 map; starting at 32 throws below.
  d.SetAlphamaps(31, 31, b);
  EXPECT_EQ(d.GetAlphamaps(31, 31, 1, 1).values, b.values);
  // Four weights per texel do not match the five layers.
  EXPECT_THROW(d.SetAlphamaps(0, 0, AlphamapBlock{1, 1, 4, {1, 0, 0, 0}}), std::invalid_argument);
  EXPECT_THROW(d.SetAlphamaps(32, 0, b), std::out_of_range);
}

TEST(TerrainDataTest, TreesCanBeSnappedToTheGround) {
  TerrainData d = Ramp();
  TreeInstance t;
  t.position = {0.25f, 0.9f, 0.5f};
  d.SetTreeInstances({t}, true);
  // Snapping replaces the given 0.9 with the normalised ramp height at x = 0.25, not the world
  // height of 2.
  EXPECT_FLOAT_EQ(d.GetTreeInstance(0).position.y, 0.25f);
  t.prototypeIndex = 2;
  d.SetTreeInstance(0, t);
  EXPECT_EQ(d.treeInstances()[0].prototypeIndex, 2);
  EXPECT_THROW(d.GetTreeInstance(1), std::out_of_range);
}

using TerrainTest = EngineTest;

TEST_F(TerrainTest, SampleHeightIsRelativeToTheTerrainsPosition) {
  GameObject* g = GameObject::Create("Terrain");
  g->transform().SetPosition({100, 50, -10});
  auto* t = g->AddComponent<Terrain>();
  t->terrainData = std::make_shared<TerrainData>(Ramp());
  // World x 116 is 16 units into the terrain, so the height is 4; the terrain's own y of 50 is not
  // added.
  EXPECT_FLOAT_EQ(t->SampleHeight({116, 0, 0}), 4.0f);
  EXPECT_EQ(t->bounds().max(), Vector3(132, 58, 22));
  EXPECT_EQ(Terrain::activeTerrain(), t);
  g->SetActive(false);
  EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

}  // namespace
