#pragma once
// A world on a fresh engine: a terrain with its collider and five splat
// layers, a ground mask, and the world service driving them.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "support/EngineFixture.h"
#include "world/terrain/WorldBehaviour.h"

// Saved records go to an empty folder of the test program's own and stay in
// memory until a test saves them; the random sequence starts from one seed.
inline std::filesystem::path TestSaveDir(const std::string& program) {
  return std::filesystem::temp_directory_path() / ("disaster-city-" + program + "-tests-" + std::to_string(::getpid()));
}
inline void BeginTestSaves(const std::filesystem::path& dir) {
  Files::SetPersistentDataPath(dir);
  std::filesystem::remove_all(dir);
  SaveData::Unload();
  SaveState::automaticallySaveChanges = false;
  Random::InitState(12345);
}
inline void EndTestSaves(const std::filesystem::path& dir) {
  SaveData::Unload();
  SaveState::automaticallySaveChanges = true;
  std::filesystem::remove_all(dir);
}

// A terrain on the ground layer with its collider and five splat layers, a
// ground mask, and the world service driving them.
struct TestGround {
  Terrain* terrain = nullptr;
  TerrainCollider* collider = nullptr;
  GameObject* mask = nullptr;
  City::WorldBehaviour* world = nullptr;

  static TestGround Create() {
    TestGround g;
    GameObject* ground = GameObject::Create("Terrain");
    ground->SetLayer(8);
    g.terrain = ground->AddComponent<Terrain>();
    g.terrain->terrainData = std::make_shared<TerrainData>();
    g.terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    g.collider = ground->AddComponent<TerrainCollider>();
    g.mask = GameObject::Create("Mask");
    g.world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    g.world->terrain = g.terrain;
    g.world->mask = g.mask;
    return g;
  }
};

// A scene's world made flat and dry at height h, without forest: where a
// scene test places its own buildings.
inline void FlattenSceneWorld(City::WorldBehaviour& world, int h = 3) {
  world.worldData.hillyness = 0;
  world.Generate(true, false);
  for (int& v : world.worldData.heightMap) v = h;
  world.worldData.waterLevel = 0;
  world.forestedAreas.clear();
  int hi, lo;
  float avg;
  world.ResetHeightmap(hi, lo, avg);
}

class WorldTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() { return TestSaveDir("world"); }

  void SetUp() override {
    EngineTest::SetUp();
    BeginTestSaves(SaveDir());
    const TestGround g = TestGround::Create();
    terrain = g.terrain;
    collider = g.collider;
    mask = g.mask;
    world = g.world;
    world->worldData.heightPerTile = 0.5f;
  }

  void TearDown() override {
    EndTestSaves(SaveDir());
    EngineTest::TearDown();
  }

  // A flat world of N vertices at height h, with forest nowhere.
  void MakeFlat(int n, int h = 0, int waterLevel = -1) {
    world->worldData.heightMapSize = n;
    world->worldData.hillyness = 0.0f;
    world->Generate(true, false);
    for (int& v : world->worldData.heightMap) v = h;
    world->worldData.waterLevel = waterLevel;
    Reset();
  }
  void SetHeight(int x, int y, int h) {
    world->worldData.heightMap[static_cast<size_t>(y) * world->worldData.heightMapSize + x] = h;
  }
  int Height(int x, int y) const {
    return world->worldData.heightMap[static_cast<size_t>(y) * world->worldData.heightMapSize + x];
  }
  void Reset() {
    int hi, lo;
    float avg;
    world->ResetHeightmap(hi, lo, avg);
  }

  Terrain* terrain = nullptr;
  TerrainCollider* collider = nullptr;
  GameObject* mask = nullptr;
  City::WorldBehaviour* world = nullptr;
};
