// The defense registry's templates and spawning, the level-start sequence
// (preset packets, counts, counters) and the megastructure's placement.
#include <gtest/gtest.h>

#include "../DisasterFixture.h"
#include "control/records/DisasterSelection.h"
#include "disasters/defenses/LightningPinnacle.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/ObstacleSpawner.h"
#include "disasters/records/ObstaclePacket.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routine.h"
#include "foundation/persistence/Counter.h"
#include "world/generation/CityGenerator.h"
#include "world/props/PropServices.h"
#include "world/roads/RoadManager.h"

namespace {

// Its type is a plain field, so one class can serve as the template of each building defense, and
// destruction does no more than clear the integrity.
struct TypedDefense : ObstacleBuilding {
  ::DisasterType type = ::DisasterType::Meteor;
  ::DisasterType DisasterType() const override { return type; }

 protected:
  void HandleStrike(int) override {}
  void DestroyBuilding(const Vector3&) override { integrity = 0.0f; }
};

// The level's megastructure as far as the registry sees it.
struct FakeMegastructure : City::SimpleBuildingBehaviour, City::IMegastructure {
  float CitySizeDamageModifier() const override { return 1.0f; }
  Vector3 Position() const override { return transform().position(); }
  void TakeDamage(float d, DamageType t) override { SimpleBuildingBehaviour::TakeDamage(d, t); }
};

// A megastructure that answers lightning, as the launch pad does.
struct PadMegastructure : FakeMegastructure, ILightningRod {
  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  // A fixed value that does not go through the world's radius conversion.
  float InfluenceRadius() const override { return 13.0f; }
  float Integrity() const override { return integrity; }
  // Needed again here: the override in FakeMegastructure answers for the megastructure interface,
  // not for the lightning one added by this struct.
  Vector3 Position() const override { return transform().position(); }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  Vector3 PinnaclePosition() const override { return Position(); }
  void Strike(int) override {}
  void TakeDamage(float d, DamageType t) override { SimpleBuildingBehaviour::TakeDamage(d, t); }
};

// The player's choice of disaster, counting its re-announcements.
struct FakeSelection : Component, DisasterSelection {
  ::DisasterType selected = ::DisasterType::Meteor;
  // Tests compare this count before and after a step to see whether the player's choice was
  // announced again.
  int reannounced = 0;
  ::DisasterType SelectedDisasterType() const override { return selected; }
  void ReannounceDisasterType() override { ++reannounced; }
};

// Adds a city generator and a registry with a template for six defense types. Tests either spawn
// through the registry directly or set counts, packets or a megastructure and run the whole
// level-start sequence.
class PlacementTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    generator = GameObject::Create("City Generator")->AddComponent<City::CityGenerator>();
    // The middle of the map, where the centred placements start.
    generator->core = Vector2(16, 16);
    registry = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
    registry->cityGenerator = generator;
    // The order matters: a later test removes Meteor as the second entry.
    for (::DisasterType t : {::DisasterType::Tornado, ::DisasterType::Meteor, ::DisasterType::Rain,
                             ::DisasterType::Earthquake, ::DisasterType::Tree})
      registry->obstacleTemplates.entries.push_back({t, &DefenseTemplate(t)});
    // The rod has its own template because it is an accessory on a roof, not a building with a
    // footprint.
    GameObject& rod = Templates::CreateEmpty("TestRod");
    rod.AddComponent<LightningRod>();
    registry->obstacleTemplates.entries.push_back({::DisasterType::Lightning, &rod});
    // Build comes after the entries are filled, and a test that changes the entries calls it
    // again.
    registry->obstacleTemplates.Build("test");
  }

  GameObject& DefenseTemplate(::DisasterType t, int w = 2, int l = 2) {
    GameObject& g = Templates::CreateEmpty("Test" + std::string(Reflect::EnumName(t)) + "Defense");
    auto* d = g.AddComponent<TypedDefense>();
    d->type = t;
    d->width = w;
    d->length = l;
    d->maxIntegrity = 10.0f;
    // Given in the units that the world's radius conversion takes, not as a world distance.
    d->influenceRadius = 3;
    return g;
  }
  // The running number keeps template names apart when a test makes several. Kind chooses between
  // the plain megastructure and the one that also answers lightning.
  template <class Kind = FakeMegastructure>
  GameObject& MegastructureTemplate(int w, int l) {
    GameObject& g = Templates::CreateEmpty("TestMegastructure" + std::to_string(++megastructures_));
    auto* m = g.AddComponent<Kind>();
    m->width = w;
    m->length = l;
    m->maxIntegrity = 100.0f;
    return g;
  }
  // Fills the vertices row by row as y * 33 + x, then has the world take them up. It fits only the
  // fixture's grid of 33, so the test with a larger grid writes its own heights.
  void SetHeights(const std::function<int(int x, int y)>& height) {
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 33; ++x) world->worldData.heightMap[static_cast<size_t>(y) * 33 + x] = height(x, y);
    int hi, lo;
    float avg;
    world->ResetHeightmap(hi, lo, avg);
  }
  // Half a second is enough for the sequence when it has no terraforming to wait for. Tests that
  // look at it midway start the routine themselves.
  void Distribute() {
    registry->StartRoutine(registry->DistributeObstaclesSequence());
    Run(0.5f);
  }
  // Matches the text anywhere in a warning and counts from the last time the log was cleared.
  int Warnings(std::string_view part) const {
    int n = 0;
    for (const LogCapture::Entry& e : log->entries())
      if (e.level == LogLevel::Warning && e.message.find(part) != std::string::npos) ++n;
    return n;
  }

  City::CityGenerator* generator = nullptr;
  ObstacleManager* registry = nullptr;
  int megastructures_ = 0;
};

TEST_F(PlacementTest, SpawnedDefensesAreCompleteRegisteredAndBulldozedAsTheirTypeSays) {
  struct Case {
    ::DisasterType type;
    bool bulldozed;
  };
  const Case cases[] = {{::DisasterType::Meteor, true},
                        {::DisasterType::Earthquake, true},
                        {::DisasterType::Tree, true},
                        {::DisasterType::Tornado, false},
                        {::DisasterType::Rain, false}};
  // Steps of 4 put the footprints at 3..4, 7..8 and so on, so no defense stands in the way of the
  // next.
  int x = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(Reflect::EnumName(c.type));
    // Rain is spawned switched off, and the checks below show that it is still complete,
    // registered and counted.
    GameObject* g = registry->SpawnObstacle(c.type, {x, 10}, c.type != ::DisasterType::Rain, true);
    ASSERT_NE(g, nullptr);
    auto* d = g->GetComponent<TypedDefense>();
    // From corner (x, 10) a 2 x 2 footprint ends at (x + 1, 11), so this checks that the far tile
    // is claimed too.
    EXPECT_EQ(buildings->GetBuildingInTile(x + 1, 11), d);
    EXPECT_TRUE(d->IsComplete());
    EXPECT_EQ(d->instanceData.x, x);
    EXPECT_EQ(registry->GetObstacles(c.type).back().Get(), d);
    EXPECT_EQ(registry->SpawnCount(c.type), 1);
    EXPECT_EQ(g->activeSelf(), c.type != ::DisasterType::Rain);
    EXPECT_EQ(world->tilesToRemoveTrees.contains(world->GetTileCoordKey(x + 1, 11)), c.bulldozed);
    x += 4;
  }
  // A pointer that is not null shows that a refusal clears the output and does not just leave it
  // alone. It must not be dereferenced.
  GameObject* refused = reinterpret_cast<GameObject*>(1);
  // Tile (4, 10) belongs to the first defense, which covers 3..4.
  EXPECT_FALSE(registry->TrySpawnObstacle(::DisasterType::Meteor, {4, 10}, refused, true, false));  // built on
  EXPECT_EQ(refused, nullptr);
  EXPECT_FALSE(registry->TrySpawnObstacle(::DisasterType::Lightning, {20, 20}, refused, true, false));  // no roof
  EXPECT_EQ(refused, nullptr);
  // The five spawned above; the two refusals added nothing to either count.
  EXPECT_EQ(registry->BuildingCount(), 5);
  EXPECT_EQ(registry->AccessoryCount(), 0);
}

TEST_F(PlacementTest, OnlyTheFactoryAndTheDamperAreGivenARoad) {
  auto* roads = GameObject::Create("Roads")->AddComponent<City::RoadManager>();
  roads->world = world;
  roads->buildingManager = buildings;
  // With the automatic roads off, the only road is the one drawn along y 4, so later changes come
  // from the spawned defenses.
  roads->drawTrunkRoads = false;
  roads->pathfindOrphans = false;
  roads->outlineBuildings = false;
  Frame();
  roads->Build();
  roads->DrawRoad(City::MapTile(2, 4), City::MapTile(30, 4), 1);
  registry->roadManager = roads;
  log->Clear();  // no projector or trucks here: their errors
  // Counts the opaque pixels of the road texture, so a newly drawn road shows up as a larger
  // number.
  const auto pixels = [&] {
    int n = 0;
    for (const Color& c : roads->texture()->GetPixels()) n += c.a > 0.5f;
    return n;
  };
  struct Case {
    ::DisasterType type;
    bool connect, road, bulldozed;
  };
  // The roadless first, so that no later road crosses their ground.
  const Case cases[] = {{::DisasterType::Meteor, true, false, true}, {::DisasterType::Tornado, true, false, false},
                        {::DisasterType::Rain, true, false, false},  {::DisasterType::Tree, false, false, true},
                        {::DisasterType::Tree, true, true, true},    {::DisasterType::Earthquake, true, true, true}};
  // Steps of 5 give each defense its own column, from 3 to 28, within the reach of the road from 2
  // to 30.
  int x = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Reflect::EnumName(c.type)) + (c.connect ? " connected" : ""));
    // Taken for each case, because roads of earlier cases stay in the texture.
    const int before = pixels();
    ASSERT_NE(registry->SpawnObstacle(c.type, {x, 8}, true, c.connect), nullptr);
    // With its road, the way from its corner down to the road at y 4 is
    // road all along; without, it costs a step per edge.
    City::Pathfinding::Solver& s = *roads->solver();
    // The goal lies four edges from the start at y 8, so an unroaded way costs well over the limit
    // of 1 used below.
    const int goal = roads->graph()->NodeKey(x, 4);
    // The solution has to be generated first, since CostSoFar reads its result.
    ASSERT_TRUE(s.GenerateSolution(roads->graph()->NodeKey(x, 8), goal));
    EXPECT_EQ(s.CostSoFar(goal) < 1.0f, c.road) << s.CostSoFar(goal);
    EXPECT_EQ(pixels() > before, c.road);
    EXPECT_EQ(world->tilesToRemoveTrees.contains(world->GetTileCoordKey(x + 1, 9)), c.bulldozed);
    x += 5;
  }
  // The log was cleared after setup, so an error here comes from spawning or road drawing.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlacementTest, OnlyAnObstructionBelowTenBlocksAPlacement) {
  // The building manager looks for obstructions on layer 10 only, which is the layer the wire is
  // put on.
  buildings->layerMask = LayerMask(1 << 10);
  struct Case {
    float height;
    bool valid;
  };
  // The second case moves 6 tiles on, away from the first wire.
  int x = 4;
  for (const Case c : {Case{9.0f, false}, Case{11.0f, true}}) {
    SCOPED_TRACE(c.height);
    GameObject* wire = GameObject::Create("Wire");
    wire->SetLayer(10);
    // The height is measured from the position the defense itself would take. The box is only half
    // a unit wide, so neither 9 nor 11 reaches the limit of 10.
    wire->transform().SetPosition(buildings->GetBuildingPositionFromTile({x, 10}, 2, 2) + Vector3(0, c.height, 0));
    wire->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    // The frame gives the new collider a chance to take part in physics queries before the
    // placement asks.
    Frame();
    EXPECT_EQ(registry->IsValidLocation(::DisasterType::Meteor, {x, 10}), c.valid);
    GameObject* refused = nullptr;
    // The real spawn has to agree with the check before it, and its output is set only when it
    // succeeds.
    EXPECT_EQ(registry->TrySpawnObstacle(::DisasterType::Meteor, {x, 10}, refused, true, false), c.valid);
    EXPECT_EQ(refused != nullptr, c.valid);
    x += 6;
  }
}

TEST_F(PlacementTest, RodsSitOnRoofsFittedToTheirHeightAndNeverShareAZone) {
  // Roofs on each third tile, 81 in all and each of height 4, leave the search plenty of
  // candidates outside the zones of rods already placed.
  for (int x = 3; x <= 27; x += 3)
    for (int y = 3; y <= 27; y += 3) Build(x, y)->height = 4;
  registry->obstacles.lightning = 3;
  registry->DistributeObstacles(::DisasterType::Lightning, 0, true, true);
  const auto& rods = registry->GetObstacles(::DisasterType::Lightning);
  ASSERT_EQ(rods.size(), 3u);
  EXPECT_EQ(registry->AccessoryCount(), 3);
  EXPECT_EQ(registry->BuildingCount(), 0);
  for (size_t i = 0; i < rods.size(); ++i) {
    auto* rod = dynamic_cast<LightningRod*>(rods[i].Get());
    ASSERT_NE(rod, nullptr);
    // On a building of height 4 the rod is 20 - 4 = 16 high.
    EXPECT_FLOAT_EQ(rod->height, 16.0f);
    const City::SimpleBuildingBehaviour* under =
        buildings->GetBuildingInTile(world->GetTileFromWorldPosition(rod->Position()));
    ASSERT_NE(under, nullptr);
    // Four above the ground of the tile is the top of the building.
    EXPECT_NEAR(rod->Position().y,
                world->GetWorldPositionFromTile(under->instanceData.x, under->instanceData.y).y + 4.0f, 1e-4f);
    for (size_t j = i + 1; j < rods.size(); ++j) {
      const Vector3 d = rods[i]->Position() - rods[j]->Position();
      // Measured along the ground, as the zones are, so a difference in height cannot hide two
      // rods that are too close.
      EXPECT_GE(Vector3(d.x, 0, d.z).magnitude(), rod->InfluenceRadius());
    }
  }
}

TEST_F(PlacementTest, ACountOfATypeWithoutATemplateIsAnErrorAndPlacesNothing) {
  // Relies on the order in which SetUp adds the entries. The table is built again so that the
  // lookup no longer knows Meteor.
  registry->obstacleTemplates.entries.erase(registry->obstacleTemplates.entries.begin() + 1);  // Meteor
  registry->obstacleTemplates.Build("test");
  registry->obstacles.meteor = 2;
  registry->DistributeObstacles(::DisasterType::Meteor, 0, true, true);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 0);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "ObstacleManager.obstacleTemplates"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no Meteor template"));
  GameObject* none = nullptr;
  // This form takes no tile and chooses one itself, and it has to fail as well when there is no
  // template.
  EXPECT_FALSE(registry->TrySpawnObstacle(::DisasterType::Meteor, none, true, true));
}

TEST_F(PlacementTest, PacketsReplaceTheCountsAndBadOnesAreSkippedByName) {
  // If the counts were used as well as the packets, the map would hold more than the one defense
  // of each type expected below.
  registry->obstacles.meteor = 3;
  registry->obstacles.earthquake = 2;
  Build(20, 20);
  const int t = world->tileMapSize();
  // Packets are handled in order, and two cases depend on it: 1 fails because 0 stands there, and
  // 7 because 6 put a rod on that roof.
  registry->obstaclePacket = std::vector<ObstaclePacket>{
      {world->GetTileCoordKey(4, 4), ::DisasterType::Earthquake},   // 0: placed
      {world->GetTileCoordKey(5, 5), ::DisasterType::Meteor},       // 1: on the defense of 0
      {world->GetTileCoordKey(19, 19), ::DisasterType::Meteor},     // 2: on the building
      {world->GetTileCoordKey(t - 1, 8), ::DisasterType::Rain},     // 3: its footprint reaches off the map
      {-3, ::DisasterType::Tree},                                   // 4: off the map
      {world->GetTileCoordKey(10, 10), ::DisasterType::Fire},       // 5: airplanes, not placed here
      {world->GetTileCoordKey(20, 20), ::DisasterType::Lightning},  // 6: a rod on the building
      {world->GetTileCoordKey(20, 20), ::DisasterType::Lightning},  // 7: a rod there already
      {world->GetTileCoordKey(12, 4), ::DisasterType::Meteor},      // 8: placed
  };
  int finished = 0;
  registry->OnFinishedDistributingObstacles.Add([&] { ++finished; });
  // The counters may already hold values from elsewhere, so only the differences are compared.
  const int structures = Counter::Read("StructureDefensesSpawned");
  const int accessories = Counter::Read("AccessoryDefensesSpawned");
  const int megastructures = Counter::Read("MegastructuresSpawned");
  Distribute();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Earthquake), 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Rain), 0);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Tree), 0);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 1);
  // The four skipped building packets and the second rod are each named once by index, key and
  // type.
  for (const auto& [index, key, type] :
       {std::tuple{1, world->GetTileCoordKey(5, 5), "Meteor"}, std::tuple{2, world->GetTileCoordKey(19, 19), "Meteor"},
        std::tuple{3, world->GetTileCoordKey(t - 1, 8), "Rain"}, std::tuple{4, -3, "Tree"},
        std::tuple{7, world->GetTileCoordKey(20, 20), "Lightning"}})
    EXPECT_EQ(Warnings("obstaclePacket[" + std::to_string(index) + "] (key " + std::to_string(key) + ", " + type + ")"),
              1)
        << index;
  // A Fire packet is left out silently, as it is not a mistake in the level.
  EXPECT_EQ(Warnings("obstaclePacket[5]"), 0);
  // Packets 0 and 8 make two structures, and packet 6 makes one accessory.
  EXPECT_EQ(Counter::Read("StructureDefensesSpawned") - structures, 2);
  EXPECT_EQ(Counter::Read("AccessoryDefensesSpawned") - accessories, 1);
  EXPECT_EQ(Counter::Read("MegastructuresSpawned") - megastructures, 0);

  // Saving returns the three that were really placed, under the corner keys they were given, so
  // the result can be used as packets again.
  std::vector<ObstaclePacket> saved;
  ASSERT_TRUE(registry->TryGenerateObstaclePacket(saved));
  EXPECT_EQ(saved, (std::vector<ObstaclePacket>{{world->GetTileCoordKey(4, 4), ::DisasterType::Earthquake},
                                                {world->GetTileCoordKey(20, 20), ::DisasterType::Lightning},
                                                {world->GetTileCoordKey(12, 4), ::DisasterType::Meteor}}));
}

TEST_F(PlacementTest, WithoutPacketsTheLevelsCountsArePlaced) {
  registry->obstacles.tornado = 1;
  registry->obstacles.tree = 1;
  registry->obstacles.rain = 2;
  // The only building on the map, and so the only roof for the rod asked for below.
  Build(10, 22)->height = 2;
  registry->obstacles.lightning = 1;
  std::vector<::DisasterType> order;
  Distribute();
  for (IObstacle* o : registry->GetAllObstacles(false)) order.push_back(o->DisasterType());
  // The list is grouped by type, with the two Rain defenses side by side.
  EXPECT_EQ(order, (std::vector<::DisasterType>{::DisasterType::Lightning, ::DisasterType::Tornado,
                                                ::DisasterType::Rain, ::DisasterType::Rain, ::DisasterType::Tree}));
  // One turbine, one tree and two Rain defenses. The rod is not counted among the buildings.
  EXPECT_EQ(registry->BuildingCount(), 4);
}

TEST_F(PlacementTest, WithNoValidTileTheRingSearchStopsAtItsCandidateLimit) {
  // A 129 grid under water: its rings hold far more than the limit.
  world->worldData.heightMapSize = 129;
  // The new size takes effect through generation, and only then are the heights overwritten.
  world->Generate(true, false);
  // Ground at 1 under water at 5 leaves no valid tile, so the search can end only by running out
  // of candidates.
  for (int& v : world->worldData.heightMap) v = 1;
  world->worldData.waterLevel = 5;
  int hi, lo;
  float avg;
  world->ResetHeightmap(hi, lo, avg);
  log->Clear();
  // The callback is empty because no tile should ever be handed to it.
  EXPECT_EQ(registry->PlaceObstacles(::DisasterType::Meteor, 1, 1, 1, Vector2(64, 64), [&](City::MapTile) {}), 0);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "exceeded iteration count limit"));
  // Reaching the limit is reported as one error in place of the usual placement warning, not in
  // addition to it.
  EXPECT_EQ(Warnings("failed to find placement"), 0);
}

TEST_F(PlacementTest, TheForcedCentreSpawnsOnceLevelledEvenWhenAnEarlierEditReportsFirst) {
  // Neighbouring vertices differ by one, so each tile slopes and the 3 x 3 footprint fits nowhere.
  SetHeights([](int x, int y) { return (x + y) % 2; });  // nowhere flat
  registry->megastructureTemplates.entries.push_back({MegastructureType::Tower, &MegastructureTemplate(3, 3)});
  registry->megastructureTemplates.Build("test");
  registry->megastructure = MegastructureType::Tower;
  int finished = 0;
  registry->OnFinishedDistributingObstacles.Add([&] { ++finished; });
  // Started by hand, because the test has to look at the state between the first frame and the
  // levelling.
  registry->StartRoutine(registry->DistributeObstaclesSequence());
  Frame();
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "failed to find placement for Tower, forcing center of map"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "waiting on terraforming"));
  EXPECT_TRUE(registry->waitingOnTerraform);
  // The waiting sequence hears about edits in general, so it must check its own ground and not
  // take the first report as the end of the levelling.
  world->OnWorldWasEdited(true);  // some other edit, before the levelling
  EXPECT_TRUE(registry->waitingOnTerraform);
  EXPECT_EQ(registry->Megastructure(), nullptr);
  Run(0.5f);
  ASSERT_NE(registry->Megastructure(), nullptr);
  EXPECT_EQ(finished, 1);
  // A footprint of 3 round the centre (16, 16) starts one tile before it and covers 15..17.
  const City::MapTile corner(16 - 1, 16 - 1);
  EXPECT_TRUE(world->IsAreaFlatAndAboveWaterLine(corner, 3, 3));
  EXPECT_EQ(buildings->GetBuildingInTile(16, 16), registry->MegastructureObject()->GetComponent<FakeMegastructure>());
  // The city core has moved from the centre to the corner of the megastructure.
  EXPECT_EQ(generator->core, Vector2(15, 15));
  // Only a megastructure stands: nothing to save as packets.
  std::vector<ObstaclePacket> packets;
  EXPECT_FALSE(registry->TryGenerateObstaclePacket(packets));
}

TEST_F(PlacementTest, AMegastructureAndAPinnacleAloneGiveNoPackets) {
  // Flat ground: the launch pad is placed by the ring search, not forced,
  // and registers under Lightning.
  registry->megastructureTemplates.entries.push_back(
      {MegastructureType::LaunchPad, &MegastructureTemplate<PadMegastructure>(5, 5)});
  registry->megastructureTemplates.Build("test");
  registry->megastructure = MegastructureType::LaunchPad;
  Distribute();
  ASSERT_NE(registry->Megastructure(), nullptr);
  // Shows that the ring search found a place, which is the path this test is about.
  EXPECT_EQ(Warnings("forcing center of map"), 0);
  City::SimpleBuildingBehaviour* host = Build(4, 24);
  // The pinnacle is part of a building and not a defense of its own, so it too must not become a
  // packet.
  GameObject* spire = GameObject::CreateChild("Spire", *host->gameObject());
  spire->AddComponent<LightningPinnacle>()->building = host;
  // The pad and the pinnacle. Without this check the empty result below could mean that nothing
  // was registered.
  ASSERT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 2);
  std::vector<ObstaclePacket> packets{{7, ::DisasterType::Meteor}};  // left from before
  EXPECT_FALSE(registry->TryGenerateObstaclePacket(packets));
  EXPECT_TRUE(packets.empty());
}

TEST_F(PlacementTest, ASpawnedDefenseTeleportsInAndThenReannouncesTheChoiceItCounters) {
  recorder->Template(EffectType::Teleport);
  recorder->Template(EffectType::PopupPin).AddComponent<WorldspacePopup>()->cleanup = EffectCleanupType::None;
  // The two delays add up: a defense placed at 1 s is switched on at 1.5 s and gets its pin at
  // 1.75 s.
  recorder->service->teleportInDelay = 0.5f;
  recorder->service->obstaclePinDelay = 0.25f;
  auto* selection = GameObject::Create("Player")->AddComponent<FakeSelection>();
  auto* spawner = GameObject::Create("Spawner")->AddComponent<ObstacleSpawner>();
  spawner->obstacleManager = registry;
  spawner->effectManager = recorder->service;
  spawner->obstacleType = ::DisasterType::Meteor;
  spawner->spawnType = ObstacleSpawner::SpawnType::SpawnToCount;
  spawner->count = 2;
  // The wait starts again after the pin, so the second defense comes at 1.75 + 1 = 2.75 s.
  spawner->timeBetweenSpawns = 1.0f;
  // Looks the defense up in the registry, which lists it while it is still inactive.
  const auto spawned = [&](size_t i) {
    return dynamic_cast<TypedDefense*>(registry->GetObstacles(::DisasterType::Meteor)[i].Get())->gameObject();
  };
  Run(1.1f);  // placed at 1 s, inactive, the teleport under way
  ASSERT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 1);
  EXPECT_FALSE(spawned(0)->activeSelf());
  EXPECT_EQ(recorder->Count(EffectType::Teleport), 1u);
  Run(0.5f);  // in at 1.5 s; the choice waits for the pin
  EXPECT_TRUE(spawned(0)->activeSelf());
  EXPECT_EQ(selection->reannounced, 0);
  Run(0.2f);  // the pin at 1.75 s, then the choice
  EXPECT_EQ(recorder->Count(EffectType::PopupPin), 1u);
  EXPECT_EQ(selection->reannounced, 1);
  selection->selected = ::DisasterType::Tornado;  // another choice: not told again
  Run(1.2f);                                      // the second placed at 2.75 s
  ASSERT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 2);
  EXPECT_FALSE(spawned(1)->activeSelf());
  // The runs now add up to 4.6 s, just past the 4.5 s at which the spawner finds its count reached
  // and stops.
  Run(1.6f);  // in at 3.25 s, pinned at 3.5 s, its count reached at 4.5 s
  EXPECT_TRUE(spawned(1)->activeSelf());
  EXPECT_EQ(recorder->Count(EffectType::PopupPin), 2u);
  // Still 1, because the second Meteor defense does not counter the Tornado now chosen.
  EXPECT_EQ(selection->reannounced, 1);
  EXPECT_TRUE(spawner->Stopped());
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Meteor), 2);
}

TEST_F(PlacementTest, AnEmptiedTerraformQueueSpawnsTheMegastructureWithAWarning) {
  SetHeights([](int x, int y) { return (x + y) % 2; });
  registry->megastructureTemplates.entries.push_back({MegastructureType::Stadium, &MegastructureTemplate(3, 3)});
  registry->megastructureTemplates.Build("test");
  registry->megastructure = MegastructureType::Stadium;
  registry->StartRoutine(registry->DistributeObstaclesSequence());
  Frame();
  // Makes sure that levelling was really pending, or emptying the queue would prove nothing.
  ASSERT_FALSE(world->terraformQueue.empty());
  world->terraformQueue.clear();  // the levelling never comes
  Run(0.2f);
  // The sequence notices that no levelling is left to wait for and goes on, so the level is not
  // stuck without its megastructure.
  EXPECT_NE(registry->Megastructure(), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "ground under Stadium uneven"));
  EXPECT_FALSE(registry->waitingOnTerraform);
}

TEST_F(PlacementTest, TheShipTakesTheOpenestWaterOrTheFirstWaterCellOrTheForcedCentre) {
  struct Case {
    const char* name;
    std::function<int(int, int)> height;
    City::MapTile expected;
    bool forced;
  };
  // A tile is flooded when one of its vertices is low. The lake covers 5..15, with its middle at
  // 10. Vertex (8, 12) floods tiles 7..8 by 11..12 and vertex (20, 6) floods 19..20 by 5..6; the
  // first cell is (7, 11), so the lower x counts before the lower y.
  const Case cases[] = {
      // Low vertices 6..15 flood tiles 5..15: the middle is farthest from the shore.
      {"lake", [](int x, int y) { return x >= 6 && x <= 15 && y >= 6 && y <= 15 ? 0 : 1; }, {10, 10}, false},
      // Two puddles of 2 x 2 tiles round one low vertex each: no 3 x 3 of
      // water, so the first water cell.
      {"puddles", [](int x, int y) { return (x == 8 && y == 12) || (x == 20 && y == 6) ? 0 : 1; }, {7, 11}, false},
      {"dry", [](int, int) { return 1; }, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetHeights(c.height);
    // The entries are replaced, not added to, so each case has a single Ship template.
    registry->megastructureTemplates.entries = {{MegastructureType::Ship, &MegastructureTemplate(1, 1)}};
    registry->megastructureTemplates.Build("test");
    log->Clear();
    MegastructureDefinition d;
    // True means that no water was found and the centre is forced.
    const bool forced = registry->PlaceAndTrySpawnMegastructure(MegastructureType::Ship, d);
    EXPECT_EQ(forced, c.forced);
    EXPECT_EQ(log->ContainsSubstring(LogLevel::Warning, "failed to find placement for Ship, forcing center of map"),
              c.forced);
    // The dry case ends here, so its expected tile is only a filler.
    if (forced) continue;
    const GameObject* ship = registry->MegastructureObject();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetComponent<FakeMegastructure>()->instanceData.x, c.expected.x);
    EXPECT_EQ(ship->GetComponent<FakeMegastructure>()->instanceData.y, c.expected.y);
    // The ship sits at the level of the water and not on the ground beneath it.
    EXPECT_NEAR(ship->transform().position().y, world->WaterLine(), 1e-4f);
  }
}

}  // namespace
