/*
 * Follows fires on map tiles from the request to the burn-out. A request to the manager lights the
 * tile, waits in a queue when the limit is reached, or is refused. A lit fire plans in its spread
 * queue when its neighbours shall catch, and the frames that follow carry the plan out. The tests
 * drive this frame by frame and read the result from the tile map, the two counts and the recorded
 * effects. Much depends on which frame a thing happens in, so the calls to Frame are part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include <set>

#include "DisasterFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "world/buildings/Fireball.h"

using FireSpread = DisasterTest;

namespace {
// True for the eight tiles around and for the tile itself, so a caller that wants a real neighbour
// has to rule out equality.
bool Borders(City::MapTile a, City::MapTile b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }
}  // namespace

TEST_F(FireSpread, TheSpreadFavoursTheDownwindSide) {
  // The chance depends on the arguments here, so a bare component will do and no tile has to burn.
  auto* fire = GameObject::Create("Probe")->AddComponent<Fire>();
  struct Case {
    const char* name;
    Vector3 wind;
    float speed;
    Vector3 offset;
    float expected;
  };
  // The corner's 0.52721 equals 0.9 x (2 - 1.41421), a corner lying 1.41421 times as far away as
  // an edge. With wind along x, the same distance gives 0.99 ahead, 0.4 to the side and 0.05
  // behind.
  const Case cases[] = {
      {"calm edge", Vector3::zero(), 0.0f, Vector3(2, 0, 0), 0.9f},
      {"calm corner", Vector3::zero(), 0.0f, Vector3(2, 0, 2), 0.52721f},
      {"downwind", Vector3(1, 0, 0), 1.0f, Vector3(2, 0, 0), 0.99f},
      {"upwind", Vector3(1, 0, 0), 1.0f, Vector3(-2, 0, 0), 0.05f},
      {"across", Vector3(1, 0, 0), 1.0f, Vector3(0, 0, 2), 0.4f},
      // No current wind yet: every neighbour counts as downwind.
      {"zero wind at speed 1", Vector3::zero(), 1.0f, Vector3(0, 0, -2), 0.99f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(fire->SpreadProbability(c.wind, c.speed, c.offset, 2.0f), c.expected, 1e-5f);
  }
}

TEST_F(FireSpread, RequestsThatAreRefused) {
  Forest(10, 10);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(10, 10), 0.0f));
  struct Case {
    const char* name;
    City::MapTile tile;
    float minFuel;
  };
  // The map is 32 tiles wide, so 32 is the first index past it. The burning tile and those off the
  // map ask with fuel 1, so want of fuel cannot be the reason; the bare tile asks with 0, and
  // there it is.
  const Case cases[] = {
      {"burning", {10, 10}, 1.0f}, {"bare", {12, 12}, 0.0f},  {"left of the map", {-1, 5}, 1.0f},
      {"past x", {32, 5}, 1.0f},   {"past y", {5, 32}, 1.0f}, {"below", {5, -1}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(manager->RequestFire(c.tile, c.minFuel));
  }
  EXPECT_EQ(manager->BurningCount(), 1);
  // Rain holds back new fires over the whole map, so even a request that brings 5 fuel of its own
  // is refused.
  Spawn(DisasterType::Rain, 1, Vector3(10, 0, 10));
  EXPECT_TRUE(manager->SuppressFire());
  EXPECT_FALSE(manager->RequestFire(City::MapTile(20, 20), 5.0f));
}

TEST_F(FireSpread, ABuildingBurnsWithItsFuel) {
  ASSERT_NE(Build(8, 8), nullptr);
  // The larger of the building's fuel and the requested minimum counts: asking for 0.5 leaves the
  // building's 2, asking for 3 raises it to 3.
  ASSERT_TRUE(manager->RequestFire(City::MapTile(8, 8), 0.5f));
  EXPECT_FLOAT_EQ(FireOn(City::MapTile(8, 8))->fuel, 2.0f);
  ASSERT_NE(Build(4, 4), nullptr);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(4, 4), 3.0f));
  EXPECT_FLOAT_EQ(FireOn(City::MapTile(4, 4))->fuel, 3.0f);
  // The fire stands on the roof, not in the ground.
  EXPECT_GT(FireOn(City::MapTile(4, 4))->transform().position().y, world->GetHeight(Vector3(9, 0, 9)));
}

TEST_F(FireSpread, NeighboursCatchOnTheirFrameBeforeTheBurnOut) {
  for (int x = 9; x <= 11; ++x)
    for (int y = 9; y <= 11; ++y) Forest(x, y, 3);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(10, 10), 0.0f));
  const float dt = 0.05f;
  // The fire makes its plan in this first frame, so the planned times are measured from the clock
  // read right after it.
  Frame(dt);
  const float start = Time::time();
  Fire* fire = FireOn(City::MapTile(10, 10));
  ASSERT_NE(fire, nullptr);
  // A copy, because the loop below runs past the end of this fire and still needs the plan.
  const std::map<float, City::MapTile> plan = fire->spreadQueue;
  const float lifetime = fire->lifetime;
  ASSERT_FALSE(plan.empty());
  std::map<float, City::MapTile> caught;  // elapsed -> tile, as seen
  // The set needs an order for tiles, here by x and then by y. It makes each tile count only on
  // the frame it is first seen burning.
  std::set<City::MapTile, bool (*)(const City::MapTile&, const City::MapTile&)> seen(
      [](const City::MapTile& a, const City::MapTile& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  float outAt = -1.0f;
  for (int i = 0; i < 200 && outAt < 0.0f; ++i) {
    Frame(dt);
    const float elapsed = Time::time() - start;
    for (const auto& [time, tile] : plan)
      if (!seen.contains(tile) && FireOn(tile)) {
        seen.insert(tile);
        // A tile must catch on the first frame that reaches its time: one planned for 0.42 s is
        // seen at 0.45 s, not before 0.42 and not as late as 0.47. The 1e-4 takes up rounding in
        // the summed clock.
        EXPECT_GE(elapsed + 1e-4f, time) << tile.x << "," << tile.y;
        EXPECT_LT(elapsed, time + dt + 1e-4f) << tile.x << "," << tile.y;
      }
    // A neighbour may light this tile again, so another fire on it also means that the first is
    // out. The old pointer is only compared, not followed.
    if (!manager->fireTiles.ContainsKey(City::MapTile(10, 10)) || FireOn(City::MapTile(10, 10)) != fire)
      outAt = elapsed;
  }
  EXPECT_EQ(seen.size(), plan.size());
  for (const auto& [time, tile] : plan) {
    EXPECT_LT(time, lifetime);
    EXPECT_GE(time, 0.33f * lifetime - 1e-4f);
  }
  // If the fire never went out within the 200 frames, outAt is still -1 and this fails.
  EXPECT_GE(outAt + 1e-4f, lifetime);
}

TEST_F(FireSpread, ARunOverAForestedCity) {
  // A low limit makes fires wait in the queue during the run, so the spread and the queue are
  // tested together.
  manager->maxFire = 12;
  std::set<int> wood;
  for (int x = 3; x < 29; ++x)
    for (int y = 3; y < 29; ++y)
      if ((x * 7 + y * 3) % 17 != 0) {
        // About one tile in 17 stays bare and must never burn, such as (3, 10), where 21 + 30 = 51
        // is 3 x 17.
        Forest(x, y, 1);
        wood.insert(world->GetTileCoordKey(x, y));
      }
  ASSERT_TRUE(manager->RequestFire(City::MapTile(15, 15), 0.0f));
  std::vector<City::MapTile> burnt{City::MapTile(15, 15)};
  std::set<int> burning{world->GetTileCoordKey(15, 15)};
  int frames = 0;
  while ((manager->BurningCount() > 0 || manager->QueuedFireCount() > 0) && frames < 20000) {
    Frame(0.1f);
    ++frames;
    ASSERT_LE(manager->BurningCount(), manager->maxFire);
    std::set<int> now;
    for (const City::MapTile& t : manager->fireTiles.Keys()) {
      const int key = world->GetTileCoordKey(t);
      now.insert(key);
      if (burning.contains(key)) continue;
      ASSERT_TRUE(wood.contains(key)) << "a bare tile burns: " << t.x << "," << t.y;
      bool borders = false;
      // Searches all tiles that have ever burnt, since the one that passed the fire on may be out
      // by the time its neighbour is lit from the queue.
      for (const City::MapTile& b : burnt) borders = borders || (Borders(b, t) && !(b == t));
      ASSERT_TRUE(borders) << t.x << "," << t.y;
      burnt.push_back(t);
    }
    // Replaced, not added to, so a tile that goes out and is lit again is checked again.
    burning = now;
  }
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_EQ(manager->QueuedFireCount(), 0u);
  // Guards against a fire that dies early and passes the checks above with hardly anything to
  // check.
  EXPECT_GT(burnt.size(), 30u);
}

TEST_F(FireSpread, TheHundredAndFirstRequestWaitsForRoom) {
  std::vector<City::MapTile> tiles;
  // Rows of 28 tiles, three apart: 84 in the first three rows and 17 in the fourth, which makes
  // 101.
  for (int y = 2; y < 30 && tiles.size() < 101; y += 3)
    for (int x = 2; x < 30 && tiles.size() < 101; ++x) tiles.emplace_back(x, y);
  for (const City::MapTile& t : tiles) Forest(t.x, t.y, 5);
  for (size_t i = 0; i < 100; ++i) ASSERT_TRUE(manager->RequestFire(tiles[i], 0.0f));
  // Being queued counts as accepted: the request returns true although the tile does not burn yet.
  EXPECT_TRUE(manager->RequestFire(tiles[100], 0.0f));
  EXPECT_EQ(manager->BurningCount(), 100);
  EXPECT_EQ(manager->QueuedFireCount(), 1u);
  EXPECT_EQ(FireOn(tiles[100]), nullptr);
  Frame();
  EXPECT_EQ(manager->QueuedFireCount(), 1u);
  // Frees one place. The waiting request takes it on the next frame, and the count is back at 100.
  manager->ExtinguishFire(tiles[0], true);
  EXPECT_EQ(recorder->Count(EffectType::Fizzle), 1u);
  Frame();
  EXPECT_EQ(manager->QueuedFireCount(), 0u);
  EXPECT_NE(FireOn(tiles[100]), nullptr);
  EXPECT_EQ(manager->BurningCount(), 100);
}

TEST_F(FireSpread, PuttingOutActsOnceAndOnlyOnItsOwnEntry) {
  Forest(6, 6);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(6, 6), 0.0f));
  Fire* first = FireOn(City::MapTile(6, 6));
  // Gives up the tile's entry at once, so the tile can be lit again without a frame between. None
  // may be run here, as the first fire is called once more below.
  first->Extinguish(false);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(6, 6), 0.0f));
  Fire* second = FireOn(City::MapTile(6, 6));
  ASSERT_NE(second, first);
  first->Extinguish(true);  // again: nothing, not even a burn-out
  EXPECT_EQ(FireOn(City::MapTile(6, 6)), second);
  EXPECT_EQ(recorder->Count(EffectType::LeafBurst), 0u);

  ASSERT_TRUE(manager->RequestFire(City::MapTile(2, 3), 1.0f));
  ASSERT_TRUE(manager->RequestFire(City::MapTile(5, 4), 1.0f));
  // Taken out for the moment so that two fires remain: (2, 3) and (5, 4) average to (3.5, 3.5),
  // which comes down to (3, 3). The entry goes back in before everything is put out.
  manager->fireTiles.Remove(City::MapTile(6, 6));
  EXPECT_EQ(manager->FireEpicenter(), City::MapTile(3, 3));
  manager->fireTiles.Add(City::MapTile(6, 6), second);
  manager->ExtinguishAllFire();
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_EQ(manager->QueuedFireCount(), 0u);
  // With nothing burning, the answer is the middle of the 32-tile map.
  EXPECT_EQ(manager->FireEpicenter(), City::MapTile(16, 16));
  Run(0.5f);
  EXPECT_EQ(recorder->Count(EffectType::LeafBurst), 0u);
}

TEST_F(FireSpread, AFireOnALeavingBuildingGoesOutQuietly) {
  City::SimpleBuildingBehaviour* house = Build(12, 12, 1);
  // The house covers 2 x 2 tiles from (12, 12), so this fire stands on its far corner and not on
  // the tile it was built at.
  ASSERT_TRUE(manager->RequestFire(City::MapTile(13, 13), 0.0f));
  buildings->RemoveBuilding(*house, true);
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_EQ(recorder->Count(EffectType::Fizzle), 0u);
  // A building that burns as a whole counts as on fire on every tile.
  City::SimpleBuildingBehaviour* other = Build(20, 20, 1);
  manager->RegisterFireSource(*other);
  EXPECT_TRUE(manager->IsOnFire(City::MapTile(21, 21)));
  EXPECT_EQ(manager->GetBurningTiles(*other).size(), 4u);
  EXPECT_FALSE(manager->RequestFire(City::MapTile(20, 21), 1.0f));
  manager->UnregisterFireSource(*other);
  EXPECT_FALSE(manager->IsOnFire(*other));
}

TEST_F(FireSpread, AFireWithoutFuelSaysSoAndGoesOut) {
  Forest(7, 7);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(7, 7), 0.0f));
  Fire* fire = FireOn(City::MapTile(7, 7));
  // Refuelled to nothing before it starts.
  fire->fuel = 0.0f;
  // The first frame finds no fuel and logs the warning; the fire is given two more to leave the
  // tile.
  Frame();
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "0 fuel"));
  Frame();
  Frame();
  EXPECT_EQ(FireOn(City::MapTile(7, 7)), nullptr);
}

TEST_F(FireSpread, AFireballLeavesUpwardCarryingItsFuel) {
  GameObject& ball = Templates::CreateEmpty("TestFireball");
  ball.AddComponent<SphereCollider>()->SetRadius(0.25f);
  ball.AddComponent<Rigidbody>();
  auto* fireball = ball.AddComponent<City::Fireball>();
  GameObject& flame = *GameObject::CreateChild("Flame", ball);
  fireball->particleSystemManager = &flame;
  manager->fireballTemplate = &ball;
  // The arguments are the point, the surface normal, the velocity to inherit and a strength, which
  // here scales the launch speed.
  manager->SpawnFireball(Vector3(20, 10, 20), Vector3(1, 0, 0), Vector3(0, 0, 3), 0.5f);
  Transform& parent = disasterParent->transform();
  // The new ball is the last child of the common parent, which is how the test gets hold of it.
  auto* thrown = parent.GetChild(parent.childCount() - 1).gameObject()->GetComponent<City::Fireball>();
  ASSERT_NE(thrown, nullptr);
  EXPECT_FLOAT_EQ(thrown->fuel, 0.33f);
  EXPECT_EQ(thrown->disasterManager.Get(), static_cast<IFireService*>(manager));
  EXPECT_EQ(thrown->transform().position(), Vector3(21, 10, 20));  // one normal out
  // Launched 10 x 0.5 along the normal leaned to 15 degrees from up.
  const Vector3 dir = Quaternion::AngleAxis(-15.0f, Vector3::forward()) * Vector3::up();
  const Vector3 v = thrown->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR((v - (Vector3(0, 0, 3) + dir * 5.0f)).magnitude(), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(thrown->particleSystemManager.Get()->transform().localScale().x, 1.5f);
}
