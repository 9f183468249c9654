// One try of the level start's city search (the building registry
// restarted, a new world generated, a city laid out and built over it) at
// N = 33 and 65 from fixed seeds, beside a plain baseline in the same run
// that makes the same buildings from the same templates (instantiate, place,
// scale, add the body; the previous try's destroyed, as the registry's restart does) without terrain,
// layout or checks. Reported per try in milliseconds, with the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CityScene {
  LogCapture quiet;
  std::unique_ptr<Engine> engine;
  City::WorldBehaviour* world = nullptr;
  City::BuildingManager* manager = nullptr;
  City::CityGenerator* generator = nullptr;
  GameObject* plainParent = nullptr;

  explicit CityScene(int n) {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    GameObject* ground = GameObject::Create("Terrain");
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->terrainData = std::make_shared<TerrainData>();
    terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    ground->AddComponent<TerrainCollider>();
    world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    world->terrain = terrain;
    world->treeTypes = {City::TreeType{}, City::TreeType{}, City::TreeType{}};
    world->worldData.heightPerTile = 0.5f;
    world->worldData.heightMapSize = n;
    manager = GameObject::Create("Manager")->AddComponent<City::BuildingManager>();
    manager->world = world;
    manager->instanceParent = GameObject::Create("Buildings");
    for (int area : {1, 2, 3, 4, 6, 9}) {
      const int w = area == 9 ? 3 : (area == 4 ? 2 : area == 6 ? 3 : area);
      const int l = area / w;
      const std::string name = "CityBench/Box" + std::to_string(area);
      GameObject& t = Templates::CreateEmpty(name);
      t.SetLayer(10);
      t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
      t.AddComponent<MeshRenderer>()->SetColor(Color(0.8f, 0.8f, 0.9f, 1));
      t.AddComponent<BoxCollider>();
      t.AddComponent<City::SimpleBuildingBehaviour>();
      City::SimpleBuildingType type;
      type.name = type.templateName = name;
      type.templateObject = &t;
      type.buildArea.width = w;
      type.buildArea.length = l;
      type.buildArea.tiles.assign(static_cast<size_t>(w * l), City::MapTile::MapTileType::Flat);
      manager->buildingTypes.push_back(type);
    }
    generator = GameObject::Create("City")->AddComponent<City::CityGenerator>();
    generator->world = world;
    generator->buildingManager = manager;
    plainParent = GameObject::Create("Plain");
  }

  // Seconds spent in the layout and building, of the whole try.
  double Try() {
    manager->Restart();
    world->Generate(true, true);
    const auto t = Clock::now();
    generator->GenerateCity(Vector2(), true);
    return std::chrono::duration<double>(Clock::now() - t).count();
  }

  // The same buildings straight from their templates.
  std::vector<GameObject*> Plain(const std::vector<City::BuildingInstance>& records, std::vector<GameObject*> last) {
    for (GameObject* g : last) Object::Destroy(g);
    std::vector<GameObject*> made;
    made.reserve(records.size());
    for (const City::BuildingInstance& r : records) {
      const City::SimpleBuildingType& type = manager->buildingTypes[static_cast<size_t>(r.buildingTypeIndex)];
      GameObject* g =
          Instantiate(*type.templateObject.Get(), Vector3(r.x * 2.0f, 1.0f, r.y * 2.0f),
                      Quaternion::Euler(0, 90.0f * static_cast<int>(r.direction), 0), &plainParent->transform());
      g->transform().SetLocalScale(
          Vector3(type.buildArea.width * 1.6f, static_cast<float>(r.height), type.buildArea.length * 1.6f));
      g->AddComponent<Rigidbody>()->SetMass(static_cast<float>(type.buildArea.width * type.buildArea.length));
      made.push_back(g);
    }
    return made;
  }
};

void BM_CityGenerationTry(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CityScene scene(n);
  Random::InitState(17);
  std::vector<double> engineTurns, plainTurns, layoutTurns;
  std::vector<GameObject*> plain;
  double buildings = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    layoutTurns.push_back(scene.Try());
    const auto t1 = Clock::now();
    const std::vector<City::BuildingInstance> records = scene.manager->GetBuildingInstances();
    const auto t2 = Clock::now();
    plain = scene.Plain(records, std::move(plain));
    const auto t3 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    const double p = std::chrono::duration<double>(t3 - t2).count();
    engineTurns.push_back(e);
    plainTurns.push_back(p);
    buildings += static_cast<double>(records.size());
    state.SetIterationTime(e);
    // Both sides' destroyed objects go at the end of a frame, untimed.
    state.PauseTiming();
    scene.engine->Step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  const double engineMedian = CompareDetail::Median(engineTurns), plainMedian = CompareDetail::Median(plainTurns);
  state.counters["try_ms"] = engineMedian * 1e3;
  state.counters["layout_ms"] = CompareDetail::Median(layoutTurns) * 1e3;
  state.counters["plain_ms"] = plainMedian * 1e3;
  state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
  state.counters["buildings"] = state.iterations() > 0 ? buildings / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_CityGenerationTry)->Arg(33)->Arg(65)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
