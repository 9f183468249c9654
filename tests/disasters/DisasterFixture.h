#pragma once
// A flat, seeded world of 33 x 33 vertices with a building manager, the
// world's effect stand-in, a wind state that stays still until told, and a
// disaster manager with a Fire template and test kinds.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../world/EffectRecorder.h"
#include "../world/terrain/WorldFixture.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "disasters/records/IObstacle.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "play/records/GameEnd.h"
#include "play/records/StrikeSpender.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/WaitForActivationQueue.h"
#include "world/terrain/WorldBehaviour.h"

// The level's end as an arcade setpiece sees it: every end asked for is
// kept, and the level never completes.
struct ArcadeEnd : Component, IGameEnd {
  std::vector<GameEndType> ends;
  GameMode mode = GameMode::ArcadeMode;
  bool IsGameEnded() const override { return !ends.empty(); }
  bool IsGameEndComplete() const override { return false; }
  void EndGame(GameEndType t) override { ends.push_back(t); }
  GameMode Mode() const override { return mode; }
};

// A story level's end: ended (and complete) at the first end asked for, or
// when a test says so.
struct FakeGameEnd : Component, IGameEnd {
  bool ended = false;
  GameMode mode = GameMode::StoryMode;
  std::vector<GameEndType> ends;
  bool IsGameEnded() const override { return ended; }
  bool IsGameEndComplete() const override { return ended; }
  void EndGame(GameEndType t) override {
    ends.push_back(t);
    ended = true;
  }
  GameMode Mode() const override { return mode; }
};

// A disaster of any type for the tests: it counts its frames and physics
// steps, its cleanups and what it saw at creation, and in its start step it
// merges like the core kinds do: an earthquake inside its partner's radius
// at the partner's point, a rain with any other rain at its own point.
struct TestKind : Disaster {
  ::DisasterType kind = ::DisasterType::Earthquake;
  float radiusPerCategory = 2.0f;
  int frames = 0, steps = 0, cleanups = 0;
  int categoryAtAwake = -1;
  bool activeAtAwake = false;
  bool merges = true;

  ::DisasterType DisasterType() const override { return kind; }
  float GetRadius(int c) const override { return radiusPerCategory * static_cast<float>(c); }
  void Cleanup() override { ++cleanups; }
  static void DescribeType(Reflect::TypeBuilder<TestKind>& t) {
    t.Base<Disaster>();
    t.Field("kind", &TestKind::kind);
    t.Field("radiusPerCategory", &TestKind::radiusPerCategory);
    t.Field("merges", &TestKind::merges);
  }

 protected:
  void Awake() override {
    Disaster::Awake();
    categoryAtAwake = category;
    activeAtAwake = true;
  }
  void Start() override {
    BaseStart();
    DisasterManager* m = disasterManager.Get();
    if (!merges || !m) return;
    Vector3 d;
    Disaster* partner = m->GetClosest(*this, d);
    if (!partner) return;
    if (kind == ::DisasterType::Rain)
      TryMerge(partner, true, position, normal);
    else
      TryMerge(partner, d.magnitude() < partner->Radius(), partner->position, partner->normal);
  }
  void Update() override { ++frames; }
  void FixedUpdate() override { ++steps; }
};

// A defense that records the disasters handed to it.
struct FakeDefense : Component, IObstacle {
  ::DisasterType type = ::DisasterType::Meteor;
  float radius = 5.0f;
  float integrity = 1.0f;
  bool disabled = false;
  std::vector<Disaster*> responded;

  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return type; }
  float InfluenceRadius() const override { return radius; }
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return disabled; }
  void RespondToDisaster(Disaster& d) override { responded.push_back(&d); }
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
};

struct FakeStrikes : Component, IStrikeSpender {
  std::vector<int> spent;
  void ConsumeStrikes(int value) override { spent.push_back(value); }
};

class DisasterTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() { return TestSaveDir("disaster"); }

  // Before the world is made: where a drawing test installs its platform,
  // whose render system must be the first.
  virtual void BeforeWorld() {}

  void SetUp() override {
    EngineTest::SetUp();
    BeforeWorld();
    if (IsSkipped()) return;
    BeginTestSaves(SaveDir());
    const TestGround g = TestGround::Create();
    terrain = g.terrain;
    world = g.world;
    world->worldData.heightPerTile = 0.5f;
    world->worldData.heightMapSize = 33;
    world->worldData.hillyness = 0.0f;
    world->Generate(true, false);
    for (int& v : world->worldData.heightMap) v = 1;
    world->worldData.waterLevel = 0;
    int hi, lo;
    float avg;
    world->ResetHeightmap(hi, lo, avg);
    world->forestedAreas.clear();

    GameObject* services = GameObject::Create("Services");
    recorder = std::make_unique<EffectRecorder>(*services);
    services->AddComponent<::WaitForActivationQueue>();
    buildings = GameObject::Create("Buildings")->AddComponent<City::BuildingManager>();
    buildings->world = world;
    buildings->instanceParent = GameObject::Create("City");
    buildings->doCalculations = false;
    buildings->buildingTypes.push_back(Type("Box1", 1, 1));
    buildings->buildingTypes.push_back(Type("Box4", 2, 2));

    wind = GameObject::Create("Wind")->AddComponent<WindState>();
    wind->randomize = false;
    wind->changeDirectionRange = Range(1000.0f, 1000.0f);
    wind->windSpeed = 0.0f;

    GameObject& fireTemplate = Templates::CreateEmpty("TestFire");
    fireTemplate.AddComponent<Fire>();
    GameObject* host = GameObject::Create("Disasters");
    disasterParent = GameObject::Create("Disaster Instances");
    manager = host->AddComponent<DisasterManager>();
    manager->world = world;
    manager->buildingManager = buildings;
    manager->windState = wind;
    manager->instanceParent = disasterParent;
    manager->disasterTemplates.entries.push_back({DisasterType::Fire, &fireTemplate});
    for (DisasterType t : {DisasterType::Earthquake, DisasterType::Rain, DisasterType::Tornado, DisasterType::Meteor,
                           DisasterType::Lightning})
      manager->disasterTemplates.entries.push_back({t, &KindTemplate(t)});
    manager->disasterTemplates.Build("test");
    strikes = services->AddComponent<FakeStrikes>();
    Frame();
  }

  void TearDown() override {
    EndTestSaves(SaveDir());
    EngineTest::TearDown();
  }

  GameObject& KindTemplate(DisasterType t) {
    GameObject& g = Templates::CreateEmpty("Test" + std::string(Reflect::EnumName(t)) + std::to_string(++made_));
    g.AddComponent<TestKind>()->kind = t;
    return g;
  }

  City::SimpleBuildingType Type(const std::string& name, int w, int l) {
    GameObject& t = Templates::CreateEmpty(name);
    t.SetLayer(10);
    t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    t.AddComponent<MeshRenderer>();
    t.AddComponent<BoxCollider>();
    t.AddComponent<City::SimpleBuildingBehaviour>();
    City::SimpleBuildingType type;
    type.name = name;
    type.templateName = name;
    type.templateObject = &t;
    type.buildArea.width = w;
    type.buildArea.length = l;
    type.buildArea.tiles.assign(static_cast<size_t>(w * l), City::MapTile::MapTileType::Flat);
    return type;
  }
  // A city building type whose template has `colliders` boxes side by side,
  // each reaching from the ground to one unit above it round the tile's
  // centre, so that the point half a unit over the centre lies in every one.
  int BoxesType(const std::string& name, int colliders) {
    GameObject& t = Templates::CreateEmpty(name);
    t.SetLayer(10);
    t.AddComponent<City::SimpleBuildingBehaviour>();
    for (int i = 0; i < colliders; ++i) {
      GameObject* part = GameObject::CreateChild("Part", t);
      part->SetLayer(10);
      part->transform().SetLocalPosition(Vector3(0.2f * static_cast<float>(i - 1), 0.0f, 0.0f));
      part->AddComponent<BoxCollider>()->SetSize(Vector3(0.6f, 1.0f, 0.6f));
    }
    City::SimpleBuildingType type;
    type.name = type.templateName = name;
    type.templateObject = &t;
    type.buildArea.width = type.buildArea.length = 1;
    type.buildArea.tiles = {City::MapTile::MapTileType::Flat};
    buildings->buildingTypes.push_back(type);
    return static_cast<int>(buildings->buildingTypes.size()) - 1;
  }
  City::SimpleBuildingBehaviour* Build(int x, int y, int index = 0) {
    City::BuildingInstance r(Direction::North, index);
    r.constructionState = City::BuildingConstructionState::Complete;
    r.height = 1;
    return buildings->InstantiateBuilding(x, y, r);
  }
  // Trees on a tile, as the world keeps them: counted per tile and standing
  // on the terrain, so that bulldozing a burnt tile clears them.
  void Forest(int x, int y, int trees = 2) {
    world->forestedAreas[world->GetTileCoordKey(x, y)] = trees;
    std::vector<TreeInstance> all = terrain->terrainData->treeInstances();
    const float t = static_cast<float>(world->tileMapSize());
    TreeInstance tree;
    tree.position = Vector3((static_cast<float>(x) + 0.5f) / t, 0.0f, (static_cast<float>(y) + 0.5f) / t);
    all.push_back(tree);
    terrain->terrainData->SetTreeInstances(std::move(all), false);
  }
  TestKind* Spawn(DisasterType t, int category, const Vector3& at, bool strikesToo = false) {
    return dynamic_cast<TestKind*>(manager->SpawnDisaster(t, category, at, Vector3::up(), strikesToo));
  }
  Fire* FireOn(City::MapTile tile) const {
    Handle<Fire> f;
    return manager->fireTiles.TryGetValue(tile, f) ? f.Get() : nullptr;
  }
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    for (float t = 0; t < seconds; t += dt) Frame(dt);
  }

  Terrain* terrain = nullptr;
  City::WorldBehaviour* world = nullptr;
  std::unique_ptr<EffectRecorder> recorder;
  City::BuildingManager* buildings = nullptr;
  WindState* wind = nullptr;
  DisasterManager* manager = nullptr;
  GameObject* disasterParent = nullptr;
  FakeStrikes* strikes = nullptr;
  int made_ = 0;
};
