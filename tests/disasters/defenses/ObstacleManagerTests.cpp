// The defense registry: closest-defense search, routing of new disasters,
// the rod on a tile and the editor's placement check; the lightning rod's
// height, damage, destruction and strike.
#include <gtest/gtest.h>

#include "../DisasterFixture.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/records/ObstaclePacket.h"
#include "engine/physics/MeshShatter.h"

namespace {

// The registry is wired by hand to the world, buildings and disaster manager of the base fixture,
// and the helpers register their defenses explicitly, so a test controls both what is listed and
// in which order.
class ObstacleManagerTest : public DisasterTest {
 protected:
  void SetUp() override {
    // The base must run first, since world, buildings and manager are handed to the registry right
    // after.
    DisasterTest::SetUp();
    registry = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
  }

  // By default a working Meteor defense. Calls add to the list of the given type in order, and
  // tests rely on that order for indexes and ties.
  FakeDefense* Defense(const Vector3& at, float radius = 5.0f, float integrity = 1.0f, bool disabled = false,
                       ::DisasterType type = ::DisasterType::Meteor) {
    GameObject* g = GameObject::Create("Defense");
    g->transform().SetPosition(at);
    auto* d = g->AddComponent<FakeDefense>();
    d->type = type;
    d->radius = radius;
    d->integrity = integrity;
    d->disabled = disabled;
    registry->Register(*d);
    return d;
  }

  // Puts the rod at the tile's ground position without asking for a building there, and fills in
  // its references before it is registered.
  LightningRod* Rod(City::MapTile tile) {
    GameObject* g = GameObject::Create("Rod");
    g->transform().SetPosition(world->GetWorldPositionFromTile(tile));
    auto* rod = g->AddComponent<LightningRod>();
    rod->obstacleManager = registry;
    rod->world = world;
    rod->buildingManager = buildings;
    registry->Register(*rod);
    return rod;
  }

  ObstacleManager* registry = nullptr;
};

TEST_F(ObstacleManagerTest, ClosestSkipsTheFallenAndCountsOnlyWhatPassesEveryTest) {
  // 0: far, working; 1: near, destroyed; 2: nearer than 0, disabled;
  // 3: as near as 4 and registered before it; 4: the tie that loses.
  Defense({20, 0, 0}, 5.0f);
  // Integrity 0 makes it fallen. At distance 1 it would win the searches from the origin if it
  // were counted.
  Defense({1, 0, 0}, 5.0f, 0.0f);
  Defense({6, 0, 0}, 5.0f, 1.0f, true);
  Defense({0, 0, -30}, 5.0f);
  Defense({0, 0, 30}, 5.0f);
  // Registration order gives the indexes that the cases below expect.
  const auto& list = registry->GetObstacles(::DisasterType::Meteor);
  ASSERT_EQ(list.size(), 5u);
  struct Case {
    Vector3 at;
    bool checkRadius, excludeDisabled;
    int expected;  // index in the list, -1 for none
  };
  // Seen from the origin the defenses lie 20, 1, 6, 30 and 30 away. With the fallen one out, 6
  // wins; with the disabled one out too, 20 wins, but that is beyond the radius of 5. From x =
  // -100 the last two tie at about 104.4.
  const Case cases[] = {
      {{0, 50, 0}, false, false, 2},    // height never counts; the destroyed one is skipped
      {{0, 0, 0}, false, true, 0},      // the disabled one is passed over for the far one
      {{0, 0, 0}, true, true, -1},      // nothing working within its radius
      {{10, 0, 0}, true, false, 2},     // 4 away from the disabled one: inside
      {{11, 0, 0}, true, false, -1},    // exactly at the radius: outside
      {{-100, 0, 0}, false, false, 3},  // a tie goes to the earlier
  };
  for (const Case& c : cases) {
    // The two flags filter separately: checkRadius drops defenses whose own radius does not reach
    // the point, excludeDisabled drops the switched-off ones.
    IObstacle* got = registry->GetClosest(::DisasterType::Meteor, c.at, c.checkRadius, c.excludeDisabled);
    IObstacle* want = c.expected < 0 ? nullptr : list[static_cast<size_t>(c.expected)].Get();
    EXPECT_EQ(got, want) << c.at.x << "," << c.at.y << "," << c.at.z;
  }
  // A type with nothing registered gives null.
  EXPECT_EQ(registry->GetClosest(::DisasterType::Rain, {}, false, false), nullptr);
}

TEST_F(ObstacleManagerTest, ANewDisasterGoesToTheClosestWorkingDefenseAtAnyDistance) {
  // The disaster below starts about 18.4 away, far outside this radius of 1, so a response shows
  // that routing does not check the radius. The other two are closer, but one is disabled and one
  // is of another type.
  FakeDefense* far = Defense({2, 0, 2}, 1.0f);
  FakeDefense* disabled = Defense({14, 0, 14}, 1.0f, 1.0f, true);
  FakeDefense* other = Defense({15, 0, 15}, 50.0f, 1.0f, false, ::DisasterType::Earthquake);
  Disaster* meteor = Spawn(DisasterType::Meteor, 1, {15, 1, 15});
  ASSERT_NE(meteor, nullptr);
  ASSERT_EQ(far->responded.size(), 1u);
  EXPECT_EQ(far->responded[0], meteor);
  EXPECT_TRUE(disabled->responded.empty());
  EXPECT_TRUE(other->responded.empty());

  // The first response stays the only one, so the inactive registry passed nothing on.
  registry->gameObject()->SetActive(false);  // no longer listening
  Spawn(DisasterType::Meteor, 1, {16, 1, 16});
  EXPECT_EQ(far->responded.size(), 1u);
}

TEST_F(ObstacleManagerTest, RemoveTellsTheListenersAndAllObstaclesGoInTypeOrder) {
  // Registered as tree, meteor, quake but expected back as quake, meteor, tree: the order comes
  // from the type, not from registration. Passing true leaves the tree out.
  FakeDefense* tree = Defense({1, 0, 1}, 5.0f, 1.0f, false, ::DisasterType::Tree);
  FakeDefense* meteor = Defense({2, 0, 2});
  FakeDefense* quake = Defense({3, 0, 3}, 5.0f, 1.0f, false, ::DisasterType::Earthquake);
  EXPECT_EQ(registry->GetAllObstacles(false), (std::vector<IObstacle*>{quake, meteor, tree}));
  EXPECT_EQ(registry->GetAllObstacles(true), (std::vector<IObstacle*>{quake, meteor}));
  std::vector<IObstacle*> removed;
  // The listener collects pointers, so the test sees which defense was removed and that it was
  // reported once.
  registry->OnObstacleRemoved.Add([&](IObstacle* o) { removed.push_back(o); });
  registry->Remove(*meteor);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 0);
  EXPECT_EQ(removed, (std::vector<IObstacle*>{meteor}));
}

TEST_F(ObstacleManagerTest, TheRodOnATileIsAStandingLightningRod) {
  LightningRod* rod = Rod({10, 10});
  // It is registered under Lightning but is not a LightningRod, so the tile lookup has to look at
  // the kind of object, not only at the type it is listed under.
  Defense(world->GetWorldPositionFromTile({12, 12}), 5.0f, 1.0f, false, ::DisasterType::Lightning);
  EXPECT_EQ(registry->GetNonBuildingObstacleInTile({10, 10}), rod);
  EXPECT_FALSE(registry->HasNonBuildingObstacleInTile({11, 10}));
  EXPECT_FALSE(registry->HasNonBuildingObstacleInTile({12, 12}));  // a lightning defense, no rod
  // The disaster manager finds it through the scene: burning out the tile
  // harms the rod.
  const float before = rod->integrity;
  manager->DestroyTile({10, 10}, DamageType::Fire);
  EXPECT_LT(rod->integrity, before);
  // The rod is still registered here; zero integrity alone is enough to hide it from the tile
  // lookup.
  rod->integrity = 0.0f;
  EXPECT_EQ(registry->GetNonBuildingObstacleInTile({10, 10}), nullptr);
}

TEST_F(ObstacleManagerTest, PacketsHoldRodsByTileAndLeaveOtherDefensesOut) {
  // A packet left in the list shows that a call which returns false still empties it.
  std::vector<ObstaclePacket> packets{{1, ::DisasterType::Fire}};
  Defense({4, 0, 4});  // neither a building defense nor a rod
  EXPECT_FALSE(registry->TryGenerateObstaclePacket(packets));
  EXPECT_TRUE(packets.empty());
  Rod({7, 3});
  Rod({2, 9});
  ASSERT_TRUE(registry->TryGenerateObstaclePacket(packets));
  // The rods come out in the order they were registered, each with the key of its tile and the
  // type Lightning.
  EXPECT_EQ(packets, (std::vector<ObstaclePacket>{{world->GetTileCoordKey(7, 3), ::DisasterType::Lightning},
                                                  {world->GetTileCoordKey(2, 9), ::DisasterType::Lightning}}));
}

TEST_F(ObstacleManagerTest, PlacementCheck) {
  // These four buildings differ in one respect each: finished, unfinished, scene-owned, and
  // already carrying a rod. Only the first may take a new rod.
  Build(20, 20);                                   // a finished building
  Build(22, 20)->instanceData.constructionState =  // one under construction
      City::BuildingConstructionState::UnderConstruction;
  Build(24, 20)->isSceneBuilding = true;
  Build(26, 20);
  Rod({26, 20});
  // Vertices (5..7, 12) one step up: tiles (4..7, 11..12) slope.
  for (int x = 5; x <= 7; ++x) world->worldData.heightMap[static_cast<size_t>(12) * 33 + x] = 2;
  int hi, lo;
  float avg;
  // The heights were written directly, so the world has to take them up again before slopes are
  // asked for. The three outputs are not used.
  world->ResetHeightmap(hi, lo, avg);
  struct Case {
    ::DisasterType type;
    City::MapTile tile;
    bool valid;
  };
  // A 2 x 2 footprint from (28, 28) covers tiles 28 and 29 and still fits; one tile further does
  // not. From (5, 10) it covers rows 10 and 11, and row 11 slopes. A turbine is judged by the tile
  // one step in on both axes, so it can stand where a Meteor defense is refused.
  const Case cases[] = {
      {::DisasterType::Meteor, {1, 1}, false},  // margin 1
      {::DisasterType::Meteor, {2, 2}, true},       {::DisasterType::Meteor, {28, 28}, true},
      {::DisasterType::Meteor, {29, 29}, false},    {::DisasterType::Meteor, {5, 10}, false},  // its second row slopes
      {::DisasterType::Meteor, {7, 12}, false},                                                // its first tile slopes
      {::DisasterType::Tornado, {7, 12}, true},   // but the turbine's mast tile (8, 13) is flat
      {::DisasterType::Tornado, {4, 10}, false},  // the mast tile (5, 11) slopes
      {::DisasterType::Meteor, {19, 19}, false},  // a building on the footprint
      {::DisasterType::Lightning, {20, 20}, true},  {::DisasterType::Lightning, {22, 20}, false},  // unfinished
      {::DisasterType::Lightning, {24, 20}, false},                                                // a scene building
      {::DisasterType::Lightning, {26, 20}, false},                                                // a rod stands there
      {::DisasterType::Lightning, {10, 10}, false},                                                // no building
  };
  for (const Case& c : cases)
    EXPECT_EQ(registry->IsValidLocation(c.type, c.tile, 2, 2), c.valid)
        << Reflect::EnumName(c.type) << " " << c.tile.x << "," << c.tile.y;
  world->worldData.waterLevel = 3;  // all under water: the editor does not ask
  EXPECT_TRUE(registry->IsValidLocation(::DisasterType::Meteor, {2, 2}, 2, 2));
}

TEST_F(ObstacleManagerTest, TheRingSearchNeverPutsTwoOfATypeWithinTheirRadius) {
  // Each placed defense gets this radius, and it is also the smallest distance allowed between two
  // of them.
  const float radius = world->GetWorldRadius(3);
  std::vector<FakeDefense*> placed;
  // The callback registers a real defense, so the search for the next one already sees the zone of
  // the last.
  const auto place = [&](City::MapTile tile) {
    placed.push_back(Defense(buildings->GetBuildingPositionFromTile(tile, 2, 2), radius));
  };
  // With a radius of 100 it would cover the map and block all five if zones counted across types.
  Defense({0, 0, 0}, 100.0f, 1.0f, false, ::DisasterType::Rain);  // another type never blocks
  EXPECT_EQ(registry->PlaceObstacles(::DisasterType::Meteor, 5, 2, 2, Vector2(16, 16), place), 5);
  ASSERT_EQ(placed.size(), 5u);
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      // Height is dropped because the zones are measured along the ground.
      const Vector3 d = placed[i]->Position() - placed[j]->Position();
      EXPECT_GE(Vector3(d.x, 0, d.z).magnitude(), radius) << i << " " << j;
    }
  // A disabled defense still covers its zone.
  for (FakeDefense* d : placed) d->disabled = true;
  // Asked at the spot of the first defense, where its zone has to refuse even though it is
  // switched off.
  EXPECT_FALSE(
      registry->IsPlaceable(::DisasterType::Meteor, world->GetTileFromWorldPosition(placed[0]->Position()), 2, 2));

  // All under water: nothing is placed, each failure logged once.
  world->worldData.waterLevel = 3;
  placed.clear();
  // Earthquake has no defenses registered yet, so only the water can refuse these two.
  EXPECT_EQ(registry->PlaceObstacles(::DisasterType::Earthquake, 2, 2, 2, Vector2(16, 16), place), 0);
  EXPECT_TRUE(placed.empty());
  // Comparing the position with 0 makes it a prefix match, and two requests must give two such
  // warnings.
  int failures = 0;
  for (const LogCapture::Entry& e : log->entries())
    if (e.level == LogLevel::Warning && e.message.find("failed to find placement for Earthquake defense after") == 0)
      ++failures;
  EXPECT_EQ(failures, 2);
}

TEST_F(ObstacleManagerTest, TheTurbineNeedsOnlyItsMastTileFlatAndDry) {
  // Lowering one vertex tilts only the four tiles around it, which lets the footprint and the mast
  // tile give different answers.
  world->worldData.heightMap[static_cast<size_t>(9) * 33 + 9] = 0;  // tiles (8..9, 8..9) dip; (10, 10) does not
  int hi, lo;
  float avg;
  world->ResetHeightmap(hi, lo, avg);
  // The footprint from (9, 9) includes the sloping tile (9, 9) and is refused for Meteor, while
  // the turbine from the same corner is judged by (10, 10) and accepted.
  EXPECT_FALSE(registry->IsPlaceable(::DisasterType::Meteor, {9, 9}, 2, 2));
  EXPECT_FALSE(registry->IsPlaceable(::DisasterType::Tornado, {8, 8}, 2, 2));  // its mast tile (9, 9) dips
  EXPECT_TRUE(registry->IsPlaceable(::DisasterType::Tornado, {9, 9}, 2, 2));
}

TEST_F(ObstacleManagerTest, RodHeightDamageAndDestruction) {
  struct HeightCase {
    int building;
    float rod;
  };
  // The expected heights are 20 minus the building's height, but not less than 5: 20 - 4 = 16 and
  // 20 - 0 = 20, while 20 - 18 = 2 is raised to 5.
  for (const HeightCase c : {HeightCase{18, 5.0f}, HeightCase{4, 16.0f}, HeightCase{0, 20.0f}}) {
    auto* unplaced = GameObject::Create("Unplaced rod")->AddComponent<LightningRod>();
    unplaced->Scale(c.building);
    EXPECT_FLOAT_EQ(unplaced->height, c.rod) << c.building;
  }

  buildings->defenseLevel.SetValue(1);
  LightningRod* rod = Rod({8, 8});
  rod->TakeDamage(50.0f, DamageType::Wind);
  // The rod starts at 100 and the damage is scaled by the modifier at defense level 1. It is read
  // from the building manager, so the test does not fix its value.
  EXPECT_FLOAT_EQ(rod->integrity, 100.0f - 50.0f * buildings->DamageModifier());

  int removals = 0;
  registry->OnObstacleRemoved.Add([&](IObstacle*) { ++removals; });
  rod->Destroy(Vector3::zero());
  // The second call must do nothing, which the single removal below confirms.
  rod->Destroy(Vector3::zero());
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 0);
  // A handle can still be asked after the object has gone, which a plain pointer cannot.
  Handle<GameObject> object = rod->gameObject();
  // The rod leaves the registry at once but its object stays a while: alive after 2.1 s, gone
  // after 2.3 s.
  Run(2.1f);
  EXPECT_TRUE(object.IsAlive());
  Run(0.2f);
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(ObstacleManagerTest, ARodTippedPastItsAngleFalls) {
  struct Case {
    float degrees;
    bool falls;
  };
  for (const Case c : {Case{31.0f, true}, Case{29.0f, false}}) {
    LightningRod* rod = Rod({8, 8});
    GameObject* body = GameObject::Create("Body");
    // The shatter body is a child, and only the child is tilted below. The rod's own transform
    // stays upright, so the check has to read the body's angle.
    body->transform().SetParent(&rod->transform(), false);
    rod->shatterTool = body->AddComponent<MeshShatter>();
    // The first check at half a second passes while the body is upright, so the tilt is met by a
    // later one.
    Run(0.6f);
    body->transform().SetRotation(Quaternion::AngleAxis(c.degrees, Vector3::forward()));
    EXPECT_GT(rod->integrity, 0.0f);
    // This brings the time to 1.15 s, past the check at 1.0 s. The limit lies between 29 and 31
    // degrees.
    Run(0.55f);  // the next check, half a second on
    EXPECT_EQ(rod->IsBeingDestroyed(), c.falls) << c.degrees;
    EXPECT_EQ(rod->integrity <= 0.0f, c.falls) << c.degrees;
    // The next case puts its rod on the same tile.
    registry->Remove(*rod);
  }
}

TEST_F(ObstacleManagerTest, AStrikeLandsAfterTheBuildup) {
  LightningRod* rod = Rod({8, 8});
  // Zero stands for no strike yet, since the strike below carries 3.
  int category = 0;
  rod->OnStrike.Add([&](ILightningRod* r, int c) {
    EXPECT_EQ(r, rod);
    category = c;
  });
  rod->Strike(3);
  // Still silent at 1.55 s and landed by 1.65 s, so the buildup ends between the two.
  Run(1.55f);
  EXPECT_EQ(category, 0);
  Run(0.1f);
  EXPECT_EQ(category, 3);
}

}  // namespace
