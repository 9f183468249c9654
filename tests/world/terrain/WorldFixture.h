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

class WorldTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-world-tests-" + std::to_string(::getpid()));
  }

  void SetUp() override {
    EngineTest::SetUp();
    // Records go to an empty store in memory.
    Files::SetPersistentDataPath(SaveDir());
    std::filesystem::remove_all(SaveDir());
    SaveData::Unload();
    SaveState::automaticallySaveChanges = false;
    Random::InitState(12345);
    GameObject* ground = GameObject::Create("Terrain");
    ground->SetLayer(8);
    terrain = ground->AddComponent<Terrain>();
    terrain->terrainData = std::make_shared<TerrainData>();
    terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    collider = ground->AddComponent<TerrainCollider>();
    mask = GameObject::Create("Mask");
    world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    world->terrain = terrain;
    world->mask = mask;
    world->worldData.heightPerTile = 0.5f;
  }

  void TearDown() override {
    SaveData::Unload();
    SaveState::automaticallySaveChanges = true;
    std::filesystem::remove_all(SaveDir());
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
