/*
 * Checks the two things the road manager keeps: a graph whose edge costs steer the routing, and a
 * 256 x 256 picture whose opaque pixels are road. Drawing a road changes both, painting pixels and
 * cutting the cost of the edges below to a hundredth, so later routes prefer existing roads. Most
 * tests call Quiet before Build to get the bare grid and then add one change at a time. The
 * fixture's Cost gives -1 where an edge is missing, which keeps a removed edge apart from a costly
 * one. Heights and buildings that Build should take in must be set before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RoadFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/Counter.h"

using City::MapTile;
using City::RoadManager;
using City::ScheduledBuilding;
using City::SimpleBuildingBehaviour;
using City::Truck;
using Roads = RoadTest;

namespace {

// An edge costs 1 plus the height difference of its ends, up or down alike: from height 1 to 3 is
// 3. Running along the margin line multiplies that by 1.5, giving 4.5, while an edge that leaves
// the line at a right angle pays no extra. Edges touching a flooded vertex do not exist.
TEST_F(Roads, EdgeWeightsFollowHeightsTheMarginAndTheWater) {
  SetHeight(10, 10, 3);  // two steps up
  SetHeight(1, 10, 3);   // the same on the margin line
  SetHeight(20, 20, 0);  // under water
  Quiet();
  roads->Build();
  ASSERT_TRUE(roads->initialized());
  struct Case {
    int x, y;
    Direction d;
    float cost;
  };
  for (Case c :
       {Case{5, 5, Direction::North, 1}, Case{5, 5, Direction::East, 1}, Case{1, 5, Direction::North, 1.5f},
        Case{5, 1, Direction::East, 1.5f}, Case{1, 5, Direction::East, 1},
        Case{31, 5, Direction::East, 1},  // vertex T − 1 still has its edges
        Case{10, 9, Direction::North, 3}, Case{9, 10, Direction::East, 3}, Case{10, 10, Direction::North, 3},
        Case{1, 9, Direction::North, 4.5f}, Case{1, 10, Direction::East, 3}, Case{20, 20, Direction::North, -1},
        Case{20, 20, Direction::East, -1}, Case{20, 19, Direction::North, -1}, Case{19, 20, Direction::East, -1},
        Case{0, 5, Direction::North, -1}, Case{5, 0, Direction::East, -1}})
    EXPECT_FLOAT_EQ(Cost(c.x, c.y, c.d), c.cost) << c.x << ", " << c.y << " " << static_cast<int>(c.d);
  // Vertices 1 to 31 on both axes each have a north and an east edge, 31 x 31 x 2 = 1922, less the
  // four around the flooded vertex.
  EXPECT_EQ(roads->edges().Count(), 31 * 31 * 2 - 4);
  // The whole Build ends in a single upload, however much it paints.
  EXPECT_EQ(roads->Uploads(), 1);
}

TEST_F(Roads, PixelsOfGridPointsStayInsideTheTexture) {
  Quiet();
  roads->Build();
  ASSERT_EQ(roads->gridWidth(), 31);
  EXPECT_EQ(roads->ToPixel(1), 0);
  // Grid lines start at 1 and share 256 pixels among 31 cells, rounded down: 1 x 256 / 31 is 8, 30
  // x 256 / 31 is 247.
  EXPECT_EQ(roads->ToPixel(2), 8);
  EXPECT_EQ(roads->ToPixel(31), 247);
  EXPECT_EQ(roads->ToPixel(32), 256) << "one past the last pixel";
  // A main road on the last line and one to the far corner: clipped, whole.
  roads->DrawRoad(MapTile(31, 5), MapTile(32, 5), 3);
  roads->DrawRoad(MapTile(31, 31), MapTile(31, 32), 3);
  EXPECT_TRUE(IsRoad(255, roads->ToPixel(5)));
  EXPECT_TRUE(IsRoad(247, 255));
  EXPECT_TRUE(IsRoad(246, 255)) << "three pixels wide";
  EXPECT_FALSE(IsRoad(244, 255));
  const std::vector<uint8_t> bytes = roads->texture()->GetRawTextureData();
  const size_t road = (static_cast<size_t>(roads->ToPixel(5)) * 256 + 250) * 4;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + road, bytes.begin() + road + 4),
            (std::vector<uint8_t>{255, 255, 255, 255}));
  // Bare ground is zero in all four bytes, alpha included, so nothing is drawn there.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(Roads, CallsBeforeBuildDoNothing) {
  SimpleBuildingBehaviour* b = Build(10, 10);
  ASSERT_NE(b, nullptr);
  // Without a graph this returns silently even though the call is forced; only GenerateRoad below
  // logs an error, and RequestRoad answers false.
  roads->AddBuilding(*b, true);
  EXPECT_FALSE(roads->RequestRoad(ScheduledBuilding{10, 10, 0, Direction::North, 1}, nullptr));
  roads->GenerateRoad(*b, true);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Tried to generate road before building road network"));
  EXPECT_EQ(RoadPixels(), 0);
  EXPECT_EQ(roads->Uploads(), 0);
}

TEST_F(Roads, ABuildingOverARoadIsErasedAndOutlined) {
  Quiet();
  roads->Build();
  roads->DrawRoad(MapTile(5, 7), MapTile(14, 7), 1);
  SimpleBuildingBehaviour* b = Build(8, 6, 5);  // 3 x 3
  ASSERT_NE(b, nullptr);
  const int before = roads->Uploads();
  roads->AddBuilding(*b, false);
  EXPECT_EQ(roads->Uploads(), before + 1);
  for (int x : {8, 9, 10}) EXPECT_FLOAT_EQ(Cost(x, 7, Direction::East), -1) << x;
  EXPECT_FLOAT_EQ(Cost(9, 6, Direction::North), -1);
  // Inside: erased; around: one pixel of road; the road outside stays.
  EXPECT_FALSE(IsRoad(roads->ToPixel(9) + 1, roads->ToPixel(7)));
  // The west side at x = 8 belongs to the outline, so its pixels stay road although they border
  // the erased area.
  EXPECT_TRUE(IsRoad(roads->ToPixel(8), roads->ToPixel(7)));
  EXPECT_TRUE(IsRoad(roads->ToPixel(9), roads->ToPixel(9)));
  // The outline is one pixel wide: the pixel just above the north side at y = 9 stays bare.
  EXPECT_FALSE(IsRoad(roads->ToPixel(9), roads->ToPixel(9) + 1));
  EXPECT_TRUE(IsRoad(roads->ToPixel(6), roads->ToPixel(7)));
  EXPECT_LT(Cost(8, 9, Direction::East), 1) << "its outline is road now";
  // Far from any road and not forced: nothing.
  SimpleBuildingBehaviour* quiet = Build(20, 20);
  roads->AddBuilding(*quiet, false);
  // Without force a building is handled only where it meets a road, and then nothing is uploaded
  // either.
  EXPECT_EQ(roads->Uploads(), before + 1);
  EXPECT_FLOAT_EQ(Cost(20, 20, Direction::North), 1);
}

TEST_F(Roads, GeneratedRoadsRunToTheNearestRoad) {
  Quiet();
  roads->Build();
  roads->DrawRoad(MapTile(10, 10), MapTile(11, 10), 1);
  SimpleBuildingBehaviour* beside = Build(10, 10);
  const int pixels = RoadPixels();
  roads->GenerateRoad(*beside, true);
  // The road is this building's own south side, so the route is that one edge. Its cost goes from
  // 1 to 0.01 when drawn and to 0.0001 when the route is drawn over it.
  EXPECT_NEAR(Cost(10, 10, Direction::East), 0.0001f, 1e-7f) << "cut a second time";
  EXPECT_EQ(RoadPixels(), pixels) << "the one segment was painted already";
  SimpleBuildingBehaviour* far = Build(16, 14);
  roads->GenerateRoad(*far, true);
  // Every edge of its path is road now: a search from its corner finds
  // road at once, and the path cost is below one per step.
  City::Pathfinding::Solver& s = *roads->solver();
  const int start = far->PositionKey();
  ASSERT_TRUE(s.GenerateSolution(start, roads->graph()->NodeKey(11, 10)));
  // At least nine steps separate (16, 14) from (11, 10). At 0.01 each they sum to 0.09, so a
  // single uncut edge of cost 1 would break the limit.
  EXPECT_LT(s.CostSoFar(roads->graph()->NodeKey(11, 10)), 0.1f);
  EXPECT_GT(RoadPixels(), pixels + 9);
}

TEST_F(Roads, OutlinesByFrequencyAndRandomSides) {
  Build(10, 10);
  Build(14, 10, 3);
  roads->drawTrunkRoads = false;
  roads->pathfindOrphans = false;
  // A frequency of zero outlines no building; with trunk and orphan roads off as well, the picture
  // stays empty.
  roads->buildingOutlineDetails.frequency = 0.0f;
  roads->Build();
  EXPECT_EQ(RoadPixels(), 0);
  // A separate manager has its own graph and picture, so the untouched one above does not
  // influence these costs.
  RoadManager* second = GameObject::Create("Roads 2")->AddComponent<RoadManager>();
  second->world = world;
  second->buildingManager = manager;
  second->cityGenerator = growth;
  second->drawTrunkRoads = false;
  second->pathfindOrphans = false;
  second->Build();
  EXPECT_LT(second->graph()->Cost(10, 10, Direction::North), 1) << "all four sides by default";
  EXPECT_LT(second->graph()->Cost(10, 11, Direction::East), 1);
  EXPECT_LT(second->graph()->Cost(14, 10, Direction::North), 1);
  EXPECT_FLOAT_EQ(second->graph()->Cost(5, 5, Direction::North), 1);
  // A second Build keeps the graph with its cut costs and paints over.
  second->Build();
  // Costs are cut again on each pass, 0.01 x 0.01 = 0.0001, so building twice does not give the
  // same graph as building once.
  EXPECT_NEAR(second->graph()->Cost(10, 10, Direction::North), 0.0001f, 1e-7f);

  // Random sides: each building draws one of the sixteen masks (none to
  // all four).
  manager->Restart();
  // An 8 x 8 block of single-tile buildings with steps of three, leaving two free tiles between
  // them. No two share a side, so each road edge belongs to one building.
  for (int i = 0; i < 64; ++i) ASSERT_NE(Build(3 + (i % 8) * 3, 3 + (i / 8) * 3), nullptr);
  RoadManager* third = GameObject::Create("Roads 3")->AddComponent<RoadManager>();
  third->world = world;
  third->buildingManager = manager;
  third->cityGenerator = growth;
  third->drawTrunkRoads = false;
  third->pathfindOrphans = false;
  third->buildingOutlineDetails.randomize = true;
  third->Build();
  std::vector<int> bySides(5, 0);
  for (SimpleBuildingBehaviour* b : manager->Buildings()) {
    const int x = b->instanceData.x, y = b->instanceData.y;
    const City::Pathfinding::Graph& g = *third->graph();
    // Adds up the north, east, south and west sides that are road; the sum from 0 to 4 is the
    // index of the bucket.
    ++bySides[static_cast<size_t>((g.Cost(x, y + 1, Direction::East) < 1) + (g.Cost(x + 1, y, Direction::North) < 1) +
                                  (g.Cost(x, y, Direction::East) < 1) + (g.Cost(x, y, Direction::North) < 1))];
  }
  EXPECT_EQ(bySides[0] + bySides[1] + bySides[2] + bySides[3] + bySides[4], 64);
  // Sixteen equally likely masks would give 64 buildings about 4, 16, 24, 16 and 4 entries for
  // none to four sides.
  for (int k : {1, 2, 3, 4}) EXPECT_GT(bySides[static_cast<size_t>(k)], 0) << k << " sides";
}

// Trunk candidates along the vertical lines 7, 10 and 13 (rows 20 and 21),
// best first, with one side road allowed; a streak with buildings on its
// east side only (line 4) is no candidate.
TEST_F(Roads, TrunkRoadsServeTheirBuildings) {
  // Runs with and without the orphan search, because trunk roads must come out the same and only
  // the one-sided streak may differ.
  for (bool orphans : {false, true}) {
    SCOPED_TRACE(orphans);
    manager->Restart();
    for (MapTile t : {MapTile(6, 20), MapTile(6, 21), MapTile(7, 20), MapTile(7, 21),  // −4
                      MapTile(9, 20), MapTile(9, 21), MapTile(10, 20),                 // −2.5
                      MapTile(12, 20), MapTile(13, 21),                                // −2, over the limit
                      MapTile(4, 11), MapTile(4, 12), MapTile(4, 13)})                 // east side only
      ASSERT_NE(Build(t.x, t.y), nullptr);
    RoadManager* r = GameObject::Create("Trunk roads")->AddComponent<RoadManager>();
    r->world = world;
    r->buildingManager = manager;
    r->cityGenerator = growth;
    r->outlineBuildings = false;
    r->pathfindOrphans = orphans;
    r->trunkRoadDetails.maxRoadCount = 1;
    r->Build();
    const City::Pathfinding::Graph& g = *r->graph();
    for (int k : {20, 21}) {
      EXPECT_NEAR(g.Cost(7, k, Direction::North), 0.01f, 1e-6f) << "the best, main width";
      EXPECT_NEAR(g.Cost(10, k, Direction::North), 0.01f, 1e-6f) << "the one side road allowed";
      EXPECT_FLOAT_EQ(g.Cost(13, k, Direction::North), 1) << "past the limit: not drawn";
    }
    // The streak covers rows 20 and 21, so its last edge runs from 21 to 22 and the road stops
    // there.
    EXPECT_FLOAT_EQ(g.Cost(7, 22, Direction::North), 1) << "one past the last bordered edge";
    // Two pixels along the line and one beside it: inside a road three pixels wide, outside one
    // that is a single pixel wide.
    EXPECT_TRUE(r->texture()->GetPixel(r->ToPixel(7) + 1, r->ToPixel(20) + 2).a > 0.5f) << "three wide";
    EXPECT_FALSE(r->texture()->GetPixel(r->ToPixel(10) + 1, r->ToPixel(20) + 2).a > 0.5f) << "one wide";
    // The buildings of the undrawn candidate were served: no road of their own.
    EXPECT_FLOAT_EQ(g.Cost(12, 20, Direction::North), 1);
    // Holds in both rounds: even with the orphan search on, a dropped candidate's buildings do not
    // count as orphans.
    EXPECT_FLOAT_EQ(g.Cost(12, 20, Direction::East), 1);
    // The one-sided streak is neither drawn nor served: only the orphan
    // search gives those buildings a road.
    bool reached = false;
    for (int k : {11, 12, 13})
      for (Direction d : {Direction::North, Direction::East, Direction::South, Direction::West})
        reached = reached || (g.IsPassable(4, k, d) && g.Cost(4, k, d) < 1);
    // Any cut edge at the three corners counts, since the search is free to choose the side from
    // which the road arrives.
    EXPECT_EQ(reached, orphans);
    // Removed at once, so that this round's manager does not react to the buildings of the next
    // one.
    Object::DestroyImmediate(r->gameObject());
  }
}

TEST_F(Roads, FloodsRemoveEdgesForGoodAndRoadsStayPainted) {
  Quiet();
  roads->Build();
  roads->DrawRoad(MapTile(10, 12), MapTile(10, 16), 1);
  SetHeight(10, 14, 0);
  world->OnWorldWasEdited.Invoke(false);
  // The vertex is already under water, but the event says that the terrain did not change, so the
  // drawn road keeps its cost of 0.01.
  EXPECT_NEAR(Cost(10, 14, Direction::North), 0.01f, 1e-6f) << "terrain untouched: nothing checked";
  world->OnWorldWasEdited.Invoke(true);
  // With the flag set, all four edges that meet the flooded vertex go, the two along the road and
  // the two across it.
  EXPECT_FLOAT_EQ(Cost(10, 14, Direction::North), -1);
  EXPECT_FLOAT_EQ(Cost(10, 14, Direction::East), -1);
  EXPECT_FLOAT_EQ(Cost(10, 13, Direction::North), -1);
  EXPECT_FLOAT_EQ(Cost(9, 14, Direction::East), -1);
  // Picture and graph part here: the road can still be seen, but no route can use it.
  EXPECT_TRUE(IsRoad(roads->ToPixel(10), roads->ToPixel(14)));
  SetHeight(10, 14, 1);
  world->OnWorldWasEdited.Invoke(true);
  EXPECT_FLOAT_EQ(Cost(10, 14, Direction::North), -1) << "edges never come back";
}

TEST_F(Roads, SprayingClearsADisc) {
  Quiet();
  roads->Build();
  Texture2D& t = *roads->texture();
  // Starts from a picture that is all road, so the cleared pixels are the total minus what is
  // left.
  auto paintAll = [&] { t.SetPixels(std::vector<Color>(256 * 256, RoadManager::roadColor)); };
  // Two tiles in pixels: 2 / 31 x 256 is 16.5, cut down to 16.
  const int r = static_cast<int>(2.0f / 31.0f * 256.0f);  // 16
  int disc = 0;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) disc += dx * dx + dy * dy < r * r;
  paintAll();
  roads->SprayPaintCircle(MapTile(10, 10), 2, 1.0f);
  // Around pixel (74, 74) the disc lies wholly inside the picture, so the counts must match
  // exactly.
  EXPECT_EQ(256 * 256 - RoadPixels(), disc);
  EXPECT_FALSE(IsRoad(roads->ToPixel(10), roads->ToPixel(10)));
  paintAll();
  roads->SprayPaintCircle(MapTile(10, 10), 2, 0.0f);
  // A strength of 0 clears nothing, just as 1 clears the whole disc.
  EXPECT_EQ(RoadPixels(), 256 * 256);
  // At tile (0, 0) the centre lies off the texture: only what is inside clears.
  paintAll();
  roads->SprayPaintCircle(MapTile(0, 0), 2, 1.0f);
  // The centre is pixel (-8, -8), and pixels with a squared distance below 256 are cleared. (0, 0)
  // gives 64 + 64 = 128 and (3, 3) gives 121 + 121 = 242, both inside; (7, 3) gives 225 + 121 =
  // 346, outside.
  EXPECT_FALSE(IsRoad(0, 0));
  EXPECT_TRUE(IsRoad(8, 9)) << "distance 8, 17 from (-8, -8)";
  EXPECT_FALSE(IsRoad(3, 3));
  EXPECT_TRUE(IsRoad(7, 3)) << "distance 15, 11";
  // Part of the disc falls off the picture, so fewer pixels are cleared than in the full disc.
  EXPECT_GT(RoadPixels(), 256 * 256 - disc);
}

TEST_F(Roads, HelpersName) {
  SimpleBuildingBehaviour* b = Build(8, 6, 4);  // 3 x 2
  ASSERT_NE(b, nullptr);
  // None of these helpers needs Build. Corners are vertex keys with a row width of 32, so the far
  // corner of a 3 x 2 building lies at x + 3 and y + 2, one past its last tile.
  EXPECT_EQ(roads->GetCornerTile(*b, RoadManager::Corner::SouthWest), 8 + 6 * 32);
  EXPECT_EQ(roads->GetCornerTile(*b, RoadManager::Corner::NorthEast), 11 + 8 * 32);
  // An unknown corner falls back to the south-west one and leaves a warning.
  EXPECT_EQ(roads->GetCornerTile(*b, static_cast<RoadManager::Corner>(7)), 8 + 6 * 32);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "corner 7"));
  // The result is the corner towards the first point as seen from the second: (1, 1) lies
  // south-west of (5, 5).
  EXPECT_EQ(RoadManager::GetFurthestCorner(1, 1, 5, 5), RoadManager::Corner::SouthWest);
  EXPECT_EQ(RoadManager::GetFurthestCorner(1, 9, 5, 5), RoadManager::Corner::NorthWest);
  EXPECT_EQ(RoadManager::GetFurthestCorner(9, 1, 5, 5), RoadManager::Corner::SouthEast);
  EXPECT_EQ(RoadManager::GetOppositeCorner(RoadManager::Corner::SouthEast), RoadManager::Corner::NorthWest);
  struct Case {
    float heading;
    Direction d;
  };
  // A heading goes to the nearest quarter turn and wraps round: 320 is 40 degrees from north but
  // 50 from west, and -85 is the same as 275.
  for (Case c : {Case{0, Direction::North}, Case{40, Direction::North}, Case{100, Direction::East},
                 Case{190, Direction::South}, Case{280, Direction::West}, Case{320, Direction::North},
                 Case{359, Direction::North}, Case{-85, Direction::West}})
    EXPECT_EQ(Truck::GetDirection(Quaternion::Euler(0, c.heading, 0)), c.d) << c.heading;
  const Vector3 p = roads->NodePosition(5, 7);
  // Two world units per tile with no half-tile offset: roads run on the grid lines, not through
  // the middle of tiles.
  EXPECT_NEAR(p.x, 10, 1e-4f);
  EXPECT_NEAR(p.z, 14, 1e-4f);
}

}  // namespace
