/*
 * Checks the read side of the world: conversions between keys, tiles and world points, the
 * classification of tiles from their corner heights, area tests, splat painting and the plain
 * rules of tile rectangles and statistics. Tests shape a flat world by writing integer height
 * steps and then query it. Queries that use those steps see a change at once, while the surface
 * test resets the heightmap before it asks for world heights. Most numbers rest on 33 vertices, 32
 * tiles and a tile width of 2.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "WorldFixture.h"
#include "foundation/events/DependencyLocator.h"
#include "world/records/TileStatistics.h"
#include "world/records/WorldSurface.h"

using City::MapTile;
using Type = City::MapTile::MapTileType;

TEST_F(WorldTest, KeysAndConversionsOfAWorldPoint) {
  MakeFlat(33);
  EXPECT_EQ(world->tileMapSize(), 32);
  // A key is x + y * 32, so 31 + 31 * 32 = 1023 is the last tile.
  EXPECT_EQ(world->GetTileFromKey(1023), MapTile(31, 31));
  EXPECT_EQ(world->GetTileCoordKey(31, 31), 1023);
  // Given floats, the same name takes a world point: 5.9 / 2 falls in column 2 and 2.1 / 2 in row
  // 1, so the key is 34.
  EXPECT_EQ(world->GetTileCoordKey(5.9f, 2.1f), 2 + 1 * 32);

  struct Case {
    Vector3 position;
    // The two overloads clamp to different margins: the returning one keeps tiles in 2 to 29, the
    // one with out parameters in 1 to 30.
    MapTile clamped, clampedOne;
    int xDir, yDir;
  };
  const Case cases[] = {
      {{-100, 0, -100}, {2, 2}, {1, 1}, 0, 0},
      {{1e6f, 0, 1e9f}, {29, 29}, {30, 30}, 0, 0},
      {{11.0f, 0, 11.2f}, {5, 5}, {5, 5}, 0, 1},  // the middle of a tile keeps its own vertex
      {{-1.2f, 0, 2.4f}, {2, 2}, {1, 1}, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(world->GetTileFromWorldPosition(c.position), c.clamped) << c.position.x;
    MapTile tile;
    // Starts at a value that no case expects, so a direction left unwritten would show.
    int xDir = 9, yDir = 9;
    world->GetTileFromWorldPosition(c.position, tile, xDir, yDir);
    EXPECT_EQ(tile, c.clampedOne) << c.position.x;
    EXPECT_EQ(xDir, c.xDir) << c.position.x;
    EXPECT_EQ(yDir, c.yDir) << c.position.x;
  }

  // A tile's position is its middle: 3 * 2 + 1 = 7 along X and 4 * 2 + 1 = 9 along Z.
  const Vector3 centre = world->GetWorldPositionFromTile(3, 4);
  EXPECT_FLOAT_EQ(centre.x, 7.0f);
  EXPECT_FLOAT_EQ(centre.z, 9.0f);
  EXPECT_NEAR(centre.y, 16.0f / 33.0f * 32.0f, 1e-4f);  // step 0 drawn at (0 + N div 2) / N
  EXPECT_FLOAT_EQ(world->Center().x, 32.0f);
  EXPECT_EQ(world->CenterTile(), MapTile(16, 16));
  EXPECT_FLOAT_EQ(world->GetWorldRadius(3), 6.5f);
  // Rounds down: 7.9 / 2 = 3.95 gives 3.
  EXPECT_EQ(world->GetTileRadius(7.9f), 3);
  EXPECT_EQ(world->GetNormal(Vector3(20, 0, 20)), Vector3::up());

  // The world-to-tile conversions read positions as if the terrain stood at the origin.
  terrain->transform().SetPosition(Vector3(100, 0, 100));
  EXPECT_EQ(world->GetTileFromWorldPosition(Vector3(11, 0, 11)), MapTile(5, 5));
  // The way back does add the terrain's position, 100 + 11, so the two conversions are inverse
  // only while the terrain stands at the origin.
  EXPECT_FLOAT_EQ(world->GetWorldPositionFromTile(5, 5).x, 111.0f);
}

TEST_F(WorldTest, TilesAreClassifiedFromTheirCorners) {
  MakeFlat(33, 0, -1);
  struct Case {
    int h00, h10, h01, h11;  // corners (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
    int waterLevel;
    Type type;
  };
  // Water is decided first: one corner at or below the level makes the tile Ocean, whatever its
  // shape. A slope of one step is Leaning, while a rise of two steps between neighbouring corners
  // is Other.
  const Case cases[] = {
      {0, 1, 0, 1, -1, Type::Leaning},  // rising along X
      {0, 1, 1, 2, -1, Type::Leaning},  // rising along both
      {1, 0, 1, 0, -1, Type::Leaning}, {0, 0, 1, 1, -1, Type::Leaning}, {0, 2, 0, 2, -1, Type::Other},
      {3, 3, 3, 3, -1, Type::Flat},    {0, 1, 0, 1, 0, Type::Ocean},  // one corner at the water level
      {-2, 5, 5, 5, -1, Type::Ocean},  {1, 1, 1, 1, 0, Type::Flat},   // all just above it
  };
  for (const Case& c : cases) {
    SetHeight(8, 8, c.h00);
    SetHeight(9, 8, c.h10);
    SetHeight(8, 9, c.h01);
    SetHeight(9, 9, c.h11);
    world->worldData.waterLevel = c.waterLevel;
    EXPECT_EQ(world->GetTileType(8, 8), c.type) << c.h00 << c.h10 << c.h01 << c.h11;
  }
  SetHeight(8, 8, 1);
  SetHeight(9, 8, 2);
  SetHeight(8, 9, 2);
  SetHeight(9, 9, 2);
  world->worldData.waterLevel = 0;
  // The corners 1, 2, 2, 2 over water level 0 add up to 7, and the integer division drops the
  // rest.
  EXPECT_EQ(world->GetTileHeightOverWaterLine(8, 8), 1);  // 7 div 4
  EXPECT_EQ(world->GetTileHeightOverWaterLineByKey(8 + 8 * 32), 1);
  EXPECT_EQ(world->GetHeightInSteps(9, 8), 2);
}

TEST_F(WorldTest, LowerLayersFindTheGroundThroughTheSurfaceBase) {
  MakeFlat(33, 4);
  SetHeight(8, 8, 12);
  // World heights are compared below, so the raised step has to go through the heightmap reset
  // first.
  Reset();
  const City::WorldSurface* surface = DependencyLocator::Locate<City::WorldSurface>().Get();
  ASSERT_EQ(surface, static_cast<const City::WorldSurface*>(world));
  // The points lie above, below and near the ground to show that their own y plays no part in the
  // answer.
  for (const Vector3 p : {Vector3(16.0f, 50.0f, 16.0f), Vector3(15.3f, -2.0f, 17.1f), Vector3(40.0f, 0.0f, 3.0f)}) {
    const Vector3 ground = surface->GetWorldPositionAtSurface(p);
    EXPECT_FLOAT_EQ(ground.y, world->GetHeight(p)) << p.x;
    EXPECT_EQ(ground.x, p.x);
    EXPECT_EQ(ground.z, p.z);
  }
  // Vertex (8, 8) stands at world (16, 16) because a tile is 2 wide.
  EXPECT_GT(surface->GetHeight({16.0f, 0.0f, 16.0f}), surface->GetHeight({40.0f, 0.0f, 40.0f})) << "the raised vertex";
}

TEST_F(WorldTest, QueriesOutsideTheGridThrowAndForestQueriesNever) {
  MakeFlat(33);
  EXPECT_THROW(world->IsTileFlat(32, 0), std::out_of_range);
  EXPECT_THROW(world->GetTileType(-1, 4), std::out_of_range);
  EXPECT_THROW(world->GetHeightInSteps(33, 0), std::out_of_range);
  EXPECT_THROW(world->IsTileAboveWaterLine(4, 32), std::out_of_range);
  // Vertices run one further than tiles: (32, 32) is the last vertex, though tile 32 does not
  // exist.
  EXPECT_NO_THROW(world->GetHeightInSteps(32, 32));
  EXPECT_FALSE(world->DoesTileHaveForest(-1, 5));
  EXPECT_EQ(world->GetWoodValue(100, 100), 0.0f);
  EXPECT_EQ(world->GetTreeCount(-3, 2), 0);
  EXPECT_TRUE(world->IsAreaEmpty(-5, -5, 40, 40));
}

TEST_F(WorldTest, AreasNeedMarginsFlatnessAndDryGround) {
  MakeFlat(33, 0, -1);
  EXPECT_TRUE(world->IsAreaValid(MapTile(2, 2), 1, 1, 1));
  EXPECT_FALSE(world->IsAreaValid(MapTile(1, 2), 1, 1, 1));
  // Two tiles from 28 end at 29, the last one allowed by the margin.
  EXPECT_TRUE(world->IsAreaValid(MapTile(28, 5), 2, 1, 1));
  EXPECT_FALSE(world->IsAreaValid(MapTile(28, 5), 3, 1, 1));             // reaches tile 30
  EXPECT_TRUE(world->IsAreaValid(MapTile(5, 28), Vector2Int(1, 2), 1));  // width along x, length along y
  EXPECT_FALSE(world->IsAreaValid(MapTile(5, 28), Vector2Int(2, 3), 1));
  EXPECT_TRUE(world->IsAreaFlat(4, 4, 0, 0));
  SetHeight(6, 5, 1);
  // Tiles 2 to 4 have corners up to vertex 5, so the bump at (6, 5) lies just outside; the area
  // from (4, 4) has corners 4 to 7 and takes it in.
  EXPECT_TRUE(world->IsAreaFlat(2, 2, 3, 3));
  EXPECT_FALSE(world->IsAreaFlat(4, 4, 3, 3));
  EXPECT_TRUE(world->IsAreaFlatAndAboveWaterLine(2, 2, 3, 3));
  // Ground exactly at the water level is not above it, so the area fails though it is still flat.
  world->worldData.waterLevel = 0;
  EXPECT_FALSE(world->IsAreaFlatAndAboveWaterLine(2, 2, 3, 3));
}

TEST_F(WorldTest, PaintingNeverTouchesTheEdge) {
  MakeFlat(33, 0, -1);
  TerrainData& data = *terrain->terrainData;
  world->ModifyTerrainPatch(1, 1, 0.3f, 0.3f, 0.4f);
  // Tile (1, 1) keeps its full weight in layer 1, the edge, and the call is passed over without an
  // exception.
  EXPECT_EQ(data.GetAlphamaps(1, 1, 1, 1).values, (std::vector<float>{0, 1, 0, 0, 0}));
  world->SetTerrainPatch(5, 6, City::WorldBehaviour::TerrainType::Ash);
  EXPECT_EQ(data.GetAlphamaps(5, 6, 1, 1).values, (std::vector<float>{0, 0, 0, 1, 0}));
  world->ModifyTerrainPatch(5, 6, 0.25f, 0.75f, 0.0f);
  // The new weights replace the old ones, so the ash painted before is gone and does not mix in.
  EXPECT_EQ(data.GetAlphamaps(5, 6, 1, 1).values, (std::vector<float>{0.25f, 0, 0.75f, 0, 0}));
  for (auto layer : {City::WorldBehaviour::TerrainType::Edge, City::WorldBehaviour::TerrainType::Sand})
    EXPECT_THROW(world->SetTerrainPatch(5, 6, layer), std::out_of_range);
  // The refused layers must throw before anything is written, so the weights are those of the last
  // good call.
  EXPECT_EQ(data.GetAlphamaps(5, 6, 1, 1).values, (std::vector<float>{0.25f, 0, 0.75f, 0, 0}));
}

TEST(MapTileRules, RectanglesAndRequiredTypes) {
  MapTile a(7, 2), b(3, 9);
  MapTile::SetStartStop(a, b);
  // Each axis is sorted by itself: (7, 2) and (3, 9) become (3, 2) and (7, 9), neither of which
  // was given.
  EXPECT_EQ(a, MapTile(3, 2));
  EXPECT_EQ(b, MapTile(7, 9));
  EXPECT_TRUE(MapTile::IsTileOk(Type::Any, Type::Ocean));
  EXPECT_TRUE(MapTile::IsTileOk(Type::FlatOrLeaning, Type::Leaning));
  EXPECT_FALSE(MapTile::IsTileOk(Type::FlatOrLeaning, Type::Other));
  EXPECT_FALSE(MapTile::IsTileOk(Type::Flat, Type::Leaning));
  EXPECT_TRUE(MapTile::IsTileOk(Type::Ocean, Type::Ocean));

  TileStatistics s{1, 2, 3, 4, 5};
  s.Clear(TileStatistics::Type::Terrain);
  // Clearing the terrain part resets the first three numbers and leaves the last two.
  EXPECT_EQ(s, (TileStatistics{0, 0, 0, 4, 5}));
  s.Clear(TileStatistics::Type::Everything);
  EXPECT_EQ(s, TileStatistics{});
}
