// The game's water glue on a small play scene: a generated world with its
// terrain collider on layer 8, one simulation over the whole map, the
// manager and its fill modifier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../world/terrain/WorldFixture.h"
#include "WaterFixture.h"
#include "control/records/TreePlanting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "water/glue/FluidDelta.h"
#include "water/glue/FluidManager.h"
#include "water/glue/Leak.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/glue/RemoveFluidOnTree.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/HydrixSnapshotData.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

using namespace HYDRIX;

namespace {

// Gives a test its parts in stages: SetUp leaves only the terrain and the world, and MakeScene
// then generates the map and builds the water, the fill and the manager on it. Until MakeScene has
// run, sim, fill and manager are null, so RunFill and Depth must come after it.
class FluidGlueTest : public WaterTest {
 protected:
  static std::filesystem::path SaveDir() { return TestSaveDir("water-glue"); }

  void SetUp() override {
    WaterTest::SetUp();
    BeginTestSaves(SaveDir());
    const TestGround g = TestGround::Create();
    terrain = g.terrain;
    world = g.world;
  }

  void TearDown() override {
    EndTestSaves(SaveDir());
    WaterTest::TearDown();
  }

  // A generated world of n vertices, the water over it and the manager.
  void MakeScene(int n, float heightPerTile) {
    world->worldData.heightMapSize = n;
    world->worldData.heightPerTile = heightPerTile;
    world->worldData.wateryness = 0.5f;
    world->Generate(true, true);
    const float span = static_cast<float>(world->worldData.tileWidth * world->tileMapSize());
    GameObject* water = GameObject::Create("Water");
    // The water object shares the terrain's position, so grid columns and height map vertices
    // count from the same corner. Looking up a depth by vertex relies on this.
    water->transform().SetPosition(world->TerrainPosition());
    sim = water->AddComponent<HydrixSimulation>();
    sim->size = Vector3(span, 0.0f, span);
    // Column spacing: 1 up to 129 vertices, 2 above, which holds the grid down on big maps. Code
    // that turns a vertex into a column must divide by it.
    sim->separation = n <= 129 ? 1.0f : 2.0f;
    sim->heightLayers = LayerMask(1 << 8);
    sim->heightMin = -10.0f;
    sim->heightMax = world->TerrainPosition().y + 300.0f;
    // The fill: a box over the grid reaching 1000 under the water line.
    fill = HydrixModifier::Create(0, &water->transform(), Vector3(span / 2, 0, span / 2), Quaternion::identity(),
                                  Vector3::one());
    // One unit wider than the map on every side: the box is centred at span / 2, so it runs from
    // -1 to span + 1 and the outermost columns lie well inside.
    fill->size = Vector3(span + 2, 0, span + 2);
    fill->mode = ModeType::AddFluidBelow;
    fill->apply = ApplyType::Manually;
    fill->heightMin = -1000.0f;
    // The top of the box lies at the modifier's own height, so moving the modifier to the water
    // line is all it takes to set the fill level.
    fill->heightMax = 0.0f;
    // Far more than a column needs, so one stamp reaches the top. AddFluidBelow stops there, so
    // the excess adds nothing.
    fill->strength = 1000.0f;
    fill->gameObject()->SetActive(false);
    // Wired before it is enabled, as a loaded scene is.
    GameObject* holder = GameObject::Create("FluidManager");
    holder->SetActive(false);
    manager = holder->AddComponent<FluidManager>();
    manager->world = world;
    manager->hydrixSimulation = sim;
    manager->fillLineHydrixModifier = fill;
    holder->SetActive(true);
    Frame(0.0f);
  }

  // Frames until the fill has stamped (bounded).
  void RunFill() {
    manager->Fill();
    // The cap of 400 frames, 8 seconds of game time, turns a routine that does not end into a
    // failed assertion instead of a hang.
    for (int i = 0; i < 400 && manager->IsBusy(); ++i) Frame(0.02f);
    ASSERT_FALSE(manager->IsBusy());
    // The routine may end before its stamp has been drawn; this frame lets the stamp land before
    // the water is read.
    Frame(0.02f);
  }

  static void ExpectSame(const Reference::State& x, const Reference::State& y) {
    EXPECT_TRUE(Same(x.a, y.a));
    EXPECT_TRUE(Same(x.b, y.b));
    EXPECT_TRUE(Same(x.c, y.c));
    EXPECT_TRUE(Same(x.d, y.d));
    EXPECT_TRUE(Same(x.e, y.e));
    EXPECT_TRUE(Same(x.f, y.f));
  }

  // Takes column indices, not world units. The depth is the x channel of texture C, looked up anew
  // on each call.
  float Depth(int x, int z) const { return sim->CurrentHydrixDataC()->texels().Load(x, z).x; }

  Terrain* terrain = nullptr;
  City::WorldBehaviour* world = nullptr;
  HydrixSimulation* sim = nullptr;
  HydrixModifier* fill = nullptr;
  FluidManager* manager = nullptr;
};

TEST_F(FluidGlueTest, AfterAFillTheWaterLineAndTheGroundAgree) {
  struct Case {
    int n;
    float hpt;
  };
  for (Case c : {Case{33, 0.5f}, Case{33, 1.0f}, Case{65, 0.5f}, Case{65, 1.0f}}) {
    SCOPED_TRACE("N " + std::to_string(c.n) + " hpt " + std::to_string(c.hpt));
    // The framework calls SetUp and TearDown once per test, so each case ends the scene before it
    // and opens a new one. The pairs stay balanced: the first TearDown closes the framework's
    // SetUp, and the framework's TearDown closes the final case.
    TearDown();
    SetUp();
    MakeScene(c.n, c.hpt);
    sim->simulating = false;
    RunFill();
    const int level = world->worldData.waterLevel;
    // Columns per height map vertex. With a tileWidth of 4 and a separation of 1, for instance,
    // vertex 3 would sit at column 12.
    const float perVertex = static_cast<float>(world->worldData.tileWidth) / sim->separation;
    int wet = 0, dry = 0;
    for (int y = 1; y < c.n - 1; ++y)
      for (int x = 1; x < c.n - 1; ++x) {
        const int h = world->worldData.heightMap[static_cast<size_t>(y) * c.n + x];
        const float d = Depth(static_cast<int>(x * perVertex), static_cast<int>(y * perVertex));
        // A vertex exactly at waterLevel counts as wet, so the water line has to lie at least 0.05
        // above that height, yet less than 0.05 above the lowest dry vertex.
        if (h <= level) {
          ++wet;
          ASSERT_GE(d, 0.05f) << x << ", " << y << " h " << h;
        } else {
          ++dry;
          ASSERT_LT(d, 0.05f) << x << ", " << y << " h " << h;
        }
      }
    // Without these two counts a world of all land or all water would pass with one branch left
    // untried.
    EXPECT_GT(wet, 0);
    EXPECT_GT(dry, 0);
  }
}

TEST_F(FluidGlueTest, AFilledLakeStaysAtRestAndKeepsItsVolume) {
  MakeScene(33, 0.5f);
  sim->simulating = false;
  RunFill();
  const double volume = TotalDepth(*sim);
  ASSERT_GT(volume, 0.0);
  // A copy, because the steps write new depths; a reference could end up comparing the lake with
  // itself.
  const TexelBuffer before = sim->CurrentHydrixDataC()->texels();
  sim->simulating = true;
  Steps(kLongRun);
  const TexelBuffer& after = sim->CurrentHydrixDataC()->texels();
  float moved = 0.0f;
  for (int z = 0; z < after.height(); ++z)
    for (int x = 0; x < after.width(); ++x)
      moved = std::max(moved, std::fabs(after.Load(x, z).x - before.Load(x, z).x));
  // The two bounds catch different errors: sloshing between columns keeps the total, while a tiny
  // loss in every column passes the per-column limit but shows in the sum.
  EXPECT_LT(moved, 1e-3f);
  EXPECT_NEAR(TotalDepth(*sim), volume, volume * 1e-5);
}

TEST_F(FluidGlueTest, FillTwiceLeavesOneRoutineThatPlacesTheModifierAtTheWaterLine) {
  MakeScene(33, 0.5f);
  int stamps = 0;
  fill->onApplied.AddListener([&](float) { ++stamps; });
  manager->Fill();
  const RoutineHandle first = manager->fillSequenceHandle;
  manager->Fill();
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(manager->IsBusy());
  for (int i = 0; i < 400 && manager->IsBusy(); ++i) Frame(0.02f);
  EXPECT_FALSE(manager->IsBusy());
  // Two spare frames, so a stamp left over from the abandoned routine would still be counted.
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(stamps, 1);
  EXPECT_FLOAT_EQ(fill->transform().localPosition().y, world->WaterLine());
  EXPECT_TRUE(fill->gameObject()->activeSelf());
}

TEST_F(FluidGlueTest, ClearAndRefreshReportTheSimulationsStates) {
  MakeScene(33, 0.5f);
  RunFill();
  // Clear files a request that the next frame carries out; the flag reports the time in between.
  manager->Clear();
  EXPECT_TRUE(manager->AwaitingFluidClear());
  Frame(0.02f);
  EXPECT_FALSE(manager->AwaitingFluidClear());
  EXPECT_EQ(TotalDepth(*sim), 0.0);
  manager->Refresh();
  EXPECT_TRUE(manager->AwaitingRefresh());
  for (int i = 0; i < 100 && manager->AwaitingRefresh(); ++i) Frame(0.02f);
  EXPECT_FALSE(manager->AwaitingRefresh());
  // A height edit dirties the ground; an edit of other things does not.
  world->OnWorldWasEdited.Invoke(false);
  EXPECT_FALSE(manager->AwaitingRefresh());
  world->OnWorldWasEdited.Invoke(true);
  EXPECT_TRUE(manager->AwaitingRefresh());
  manager->SetEnabled(false);
  // Finishes the refresh still pending from the edit above; otherwise the last check could not
  // tell it from a new one.
  for (int i = 0; i < 100 && manager->AwaitingRefresh(); ++i) Frame(0.02f);
  world->OnWorldWasEdited.Invoke(true);
  EXPECT_FALSE(manager->AwaitingRefresh());
}

TEST_F(FluidGlueTest, SaveThenLoadRestoresTheSameBitsAndVolume) {
  MakeScene(33, 0.5f);
  sim->simulating = false;
  RunFill();
  const Reference::State saved = Snapshot(*sim);
  const double volume = TotalDepth(*sim);
  manager->Save(3, 2);
  // The key joins the first argument, the type name and, when it is not 0, the second argument.
  EXPECT_TRUE(SaveData::HasKey("3_HYDRIX.HydrixSnapshotData_2"));
  // The level start: clear, load, then the ground read again.
  manager->Clear();
  Frame(0.02f);
  ASSERT_EQ(TotalDepth(*sim), 0.0);
  ASSERT_TRUE(manager->Load(3, 2));
  const Reference::State loaded = Snapshot(*sim);
  ExpectSame(saved, loaded);
  manager->Refresh();
  for (int i = 0; i < 100 && manager->AwaitingRefresh(); ++i) Frame(0.02f);
  EXPECT_EQ(TotalDepth(*sim), volume);
}

TEST_F(FluidGlueTest, KeysPerCityAndLevelAndDeletingOneKeepsTheOther) {
  MakeScene(33, 0.5f);
  RunFill();
  manager->Save(3, 0);
  manager->Save(3, 2);
  manager->Save(-2, 0);
  EXPECT_TRUE(SaveData::HasKey("3_HYDRIX.HydrixSnapshotData"));
  EXPECT_TRUE(SaveData::HasKey("3_HYDRIX.HydrixSnapshotData_2"));
  EXPECT_TRUE(SaveData::HasKey("-2_HYDRIX.HydrixSnapshotData"));
  // Static, so an entry can be deleted without a manager. Removing this key must spare the one for
  // level 0, which is a prefix of it.
  FluidManager::Delete(3, 2);
  EXPECT_FALSE(SaveData::HasKey("3_HYDRIX.HydrixSnapshotData_2"));
  EXPECT_TRUE(SaveData::HasKey("3_HYDRIX.HydrixSnapshotData"));
  EXPECT_FALSE(manager->Load(3, 2));
  EXPECT_TRUE(manager->Load(3, 0));
}

TEST_F(FluidGlueTest, ARefusedSnapshotLeavesWaterHeldSnapshotAndStoreAsTheyWere) {
  MakeScene(33, 0.5f);
  sim->simulating = false;
  RunFill();
  std::shared_ptr<HydrixSnapshotData> held = manager->HydrixSnapshotData();
  // The damage goes into a copy; done on held itself, it would spoil the object that must stay
  // unchanged.
  HydrixSnapshotData bad = held->StoredCopy();
  bad.GetData(2)->SerializableSize = Vector2Int(100000, 100000);
  // Written straight to the store, since the manager's own Save would record its good water
  // instead of the damaged copy.
  SaveState::Save(bad, 3, 1);
  const std::string stored = SaveData::GetString("3_HYDRIX.HydrixSnapshotData_1");
  const Reference::State before = Snapshot(*sim);
  EXPECT_FALSE(manager->Load(3, 1));
  EXPECT_FALSE(manager->Load(bad));
  const Reference::State after = Snapshot(*sim);
  ExpectSame(before, after);
  EXPECT_EQ(manager->HydrixSnapshotData(), held);
  EXPECT_EQ(SaveData::GetString("3_HYDRIX.HydrixSnapshotData_1"), stored);
}

TEST_F(FluidGlueTest, LoadAdoptsACopySoALaterSaveLeavesTheAuthoredWaterAlone) {
  MakeScene(33, 0.5f);
  sim->simulating = false;
  RunFill();
  const HydrixSnapshotData authored = manager->HydrixSnapshotData()->StoredCopy();
  const std::vector<uint8_t> authoredDepths = authored.Find(2)->SerializableData;
  ASSERT_TRUE(manager->Load(authored));
  manager->Clear();
  Frame(0.02f);
  // Saves an emptied grid. Had Load kept the caller's object or its buffers, the dry state would
  // now have overwritten the authored depths.
  manager->Save(0, 0);
  EXPECT_EQ(authored.Find(2)->SerializableData, authoredDepths);
  // Replayed in the same process, it starts from its authored water.
  ASSERT_TRUE(manager->Load(authored));
  EXPECT_GT(TotalDepth(*sim), 0.0);
}

// --- The level keeper ---

TEST_F(WaterTest, TheLevelKeeperDrivesItsModifierFromTheExcessVolume) {
  auto* keeper = GameObject::Create("Keeper")->AddComponent<MaintainFluidLevel>();
  HydrixModifier* drain = HydrixModifier::Create(0, nullptr);
  drain->mode = ModeType::RemoveFluid;
  keeper->hydrixModifier = drain;
  auto* area = GameObject::Create("Area")->AddComponent<HydrixSampleArea>();
  struct Case {
    bool sqrt;
    float sample, strength;
    bool enabled;
  };
  // In the linear case the excess is 150 - 100 = 50 and the strength 50 x 0.0001 = 0.005. At 90 or
  // exactly 100 there is no excess, so the modifier is switched off and its strength set to 0.
  for (Case c : {Case{false, 150.0f, 0.005f, true}, Case{true, 150.0f, 0.0134372f, true},
                 Case{false, 90.0f, 0.0f, false}, Case{false, 100.0f, 0.0f, false}}) {
    keeper->sqrt = c.sqrt;
    // Set beforehand, because with a baseline of 0 the first sample would become the baseline and
    // leave no excess.
    keeper->baselineFluidVolume = 100.0f;
    area->totalFluidVolume = c.sample;
    keeper->OnSampled(area);
    EXPECT_NEAR(drain->strength, c.strength, 1e-7f) << c.sample << " sqrt " << c.sqrt;
    EXPECT_EQ(drain->enabled(), c.enabled) << c.sample;
    EXPECT_EQ(keeper->baselineFluidVolume, 100.0f);
  }
  // A dry area never becomes the baseline; the next sample does.
  keeper->Reset();
  area->totalFluidVolume = 0.0f;
  keeper->OnSampled(area);
  EXPECT_EQ(keeper->baselineFluidVolume, 0.0f);
  area->totalFluidVolume = 70.0f;
  keeper->OnSampled(area);
  EXPECT_EQ(keeper->baselineFluidVolume, 70.0f);
  EXPECT_FLOAT_EQ(keeper->Modifier(), 0.0001f);
}

TEST_F(WaterTest, TheLevelKeeperListensToItsAuthoredAreaWhileEnabled) {
  HydrixSimulation* s = MakeSimulation(3, 3);
  HydrixModifier* drain = HydrixModifier::Create(0, nullptr);
  drain->mode = ModeType::RemoveFluid;
  auto* area = GameObject::Create("Area")->AddComponent<HydrixSampleArea>();
  // Wired before it is enabled, as a loaded scene is.
  GameObject* holder = GameObject::Create("Keeper");
  holder->SetActive(false);
  auto* keeper = holder->AddComponent<MaintainFluidLevel>();
  keeper->hydrixModifier = drain;
  keeper->hydrixSampleArea = area;
  holder->SetActive(true);
  // Depths of 4 columns at spacing 1: 100, then 150 (excess 50).
  area->HandleSamples(s, {Color(60, 0, 0, 0), Color(40, 0, 0, 0)});
  // The first sample becomes the baseline, so its own excess is 0 and the drain stays off.
  EXPECT_FLOAT_EQ(keeper->baselineFluidVolume, 100.0f);
  EXPECT_FALSE(drain->enabled());
  area->HandleSamples(s, {Color(150, 0, 0, 0)});
  EXPECT_NEAR(drain->strength, 0.005f, 1e-7f);
  EXPECT_TRUE(drain->enabled());
  keeper->SetEnabled(false);
  area->HandleSamples(s, {Color(90, 0, 0, 0)});
  // 90 lies under the baseline and would switch the drain off, so a drain that is still on shows
  // the sample went unheard.
  EXPECT_TRUE(drain->enabled()) << "a disabled keeper no longer listens";
  keeper->SetEnabled(true);
  area->HandleSamples(s, {Color(90, 0, 0, 0)});
  EXPECT_FALSE(drain->enabled());
  EXPECT_EQ(drain->strength, 0.0f);
}

// --- Delta listeners ---

TEST_F(EngineTest, TheDeltaAdapterRaisesItsEventWhenTheComparisonHolds) {
  auto* adapter = GameObject::Create("Adapter")->AddComponent<FluidDeltaEventAdapter>();
  adapter->comparison = Comparison::GreaterThan;
  adapter->reference = 1.0f;
  int raised = 0;
  adapter->event.AddListener([&] { ++raised; });
  adapter->OnFluidDelta(nullptr, 0.5f);
  adapter->OnFluidDelta(nullptr, 1.0f);
  EXPECT_EQ(raised, 0);
  adapter->OnFluidDelta(nullptr, 1.5f);
  EXPECT_EQ(raised, 1);
}

TEST_F(EngineTest, TheDeltaLogWritesAtOnceOrWhenTheSelectionIsDrawn) {
  auto* logger = GameObject::Create("Gauge")->AddComponent<LogFluidDelta>();
  logger->OnFluidDelta(nullptr, 2.5f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Gauge.OnFluidDelta 2.5"));
  // In this mode the value waits in lastValue until the gizmo is drawn, which writes it once and
  // empties it, so the second draw logs nothing.
  logger->mode = LogFluidDelta::Mode::Selected;
  logger->OnFluidDelta(nullptr, 4.0f);
  EXPECT_FALSE(log->Contains(LogLevel::Info, "Gauge.OnFluidDelta 4"));
  logger->OnDrawGizmosSelected();
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Gauge.OnFluidDelta 4"));
  EXPECT_FALSE(logger->lastValue.has_value());
  logger->OnDrawGizmosSelected();
  EXPECT_EQ(log->Count(LogLevel::Info), 2);
  logger->mode = static_cast<LogFluidDelta::Mode>(7);
  logger->OnFluidDelta(nullptr, 9.0f);
  EXPECT_EQ(log->Count(LogLevel::Info), 2);
}

// --- Trees ---

TEST_F(FluidGlueTest, EveryPlantedTreeGetsARemovalInstanceAtItsTile) {
  MakeScene(33, 0.5f);
  TreePlanting planter;
  GameObject* drain = GameObject::Create("Drain");
  // The template is inactive, yet the instance is expected to be active, so the copy has to be
  // switched on after it is made.
  drain->SetActive(false);
  auto* remover = GameObject::Create("Remover")->AddComponent<RemoveFluidOnTree>();
  remover->SetEnabled(false);
  remover->removeFluidTemplate = drain;
  remover->world = world;
  remover->playerController = &planter;
  remover->SetEnabled(true);
  planter.OnTreePlanted.Invoke(City::MapTile(4, 7));
  ASSERT_EQ(remover->transform().childCount(), 1);
  Transform* child = &remover->transform().GetChild(0);
  EXPECT_EQ(child->position(), world->GetWorldPositionFromTile(4, 7));
  EXPECT_TRUE(child->gameObject()->activeSelf());
  remover->SetEnabled(false);
  planter.OnTreePlanted.Invoke(City::MapTile(5, 7));
  EXPECT_EQ(remover->transform().childCount(), 1);
}

}  // namespace

// --- Leaks ---

namespace {

class LeakTest : public EngineTest {
 protected:
  City::SimpleBuildingBehaviour* Building(const Vector3& at, bool scene,
                                          City::SimpleBuildingBehaviour::DestructionFlags flags) {
    GameObject* g = GameObject::Create("Building");
    g->SetLayer(10);
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>();
    auto* b = g->AddComponent<City::SimpleBuildingBehaviour>();
    b->isSceneBuilding = scene;
    b->destructionFlags = flags;
    return b;
  }
  // The leak looks for its host when it is activated, so buildings must be placed before this is
  // called. It stays at the origin, from which their distances count.
  Leak* MakeLeak() {
    GameObject* g = GameObject::Create("Leak");
    g->SetActive(false);
    auto* leak = g->AddComponent<Leak>();
    leak->buildingManager = manager;
    leak->hydrixModifier = modifier;
    leak->fluid = leakFluid;
    g->SetActive(true);
    return leak;
  }
  void SetUp() override {
    EngineTest::SetUp();
    manager = GameObject::Create("Buildings")->AddComponent<City::BuildingManager>();
    modifier = HydrixModifier::Create(0, nullptr);
    modifier->mode = ModeType::AddFluid;
    leakFluid = GameObject::Create("Oil")->AddComponent<HydrixFluid>();
  }
  City::BuildingManager* manager = nullptr;
  HydrixModifier* modifier = nullptr;
  HydrixFluid* leakFluid = nullptr;
};

using Flags = City::SimpleBuildingBehaviour::DestructionFlags;

}  // namespace

TEST_F(LeakTest, TheHostsRemovalSwitchesTheModifiersFluidOnce) {
  Building(Vector3(1, 0, 0), false, Flags::Explosive);  // no scene building
  // Qualifies through Flammable, as Breakable alone is not enough. This building and the other
  // valid one both stand 2 away; the one created first is expected.
  City::SimpleBuildingBehaviour* host = Building(Vector3(2, 0, 0), true, Flags::Breakable | Flags::Flammable);
  City::SimpleBuildingBehaviour* other = Building(Vector3(-2, 0, 0), true, Flags::Explosive);
  Leak* leak = MakeLeak();
  ASSERT_EQ(leak->building.Get(), host) << "the first fit, nearest first";
  manager->OnBuildingRemoved.Invoke(other);
  EXPECT_EQ(modifier->Fluid(), nullptr);
  EXPECT_TRUE(leak->enabled());
  // The host's removal has three effects: the modifier gets the fluid, the leak disables itself
  // and it lets go of its building. A later removal therefore finds nothing left to switch.
  manager->OnBuildingRemoved.Invoke(host);
  EXPECT_EQ(modifier->Fluid(), leakFluid);
  EXPECT_FALSE(leak->enabled());
  EXPECT_EQ(leak->building.Get(), nullptr);
  EXPECT_TRUE(modifier->enabled());
}

TEST_F(LeakTest, WithoutAValidBuildingItWarnsAndStaysInert) {
  struct Case {
    bool scene;
    Flags flags;
    Vector3 at;
  };
  // Each case breaks one condition: not a scene building, neither explosive nor flammable, and 9
  // units away against a search radius of 4.
  for (Case c : {Case{false, Flags::Explosive, Vector3(1, 0, 0)}, Case{true, Flags::Breakable, Vector3(1, 0, 0)},
                 Case{true, Flags::Explosive, Vector3(9, 0, 0)}}) {
    TearDown();
    SetUp();
    City::SimpleBuildingBehaviour* b = Building(c.at, c.scene, c.flags);
    Leak* leak = MakeLeak();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Leak did not detect a valid building within radius 4"));
    EXPECT_EQ(leak->building.Get(), nullptr);
    manager->OnBuildingRemoved.Invoke(b);
    EXPECT_EQ(modifier->Fluid(), nullptr);
    EXPECT_TRUE(leak->enabled());
  }
}
