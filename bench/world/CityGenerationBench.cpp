// One try of the level start's city search (the building registry
// restarted, a new world generated, a city laid out and built over it) at
// N = 33 and 65, each try from its own fixed seed, beside plain baselines in
// the same run that make the same buildings from the same templates
// (instantiate, place, scale, add the body; the previous try's destroyed, as
// the registry's restart does) without terrain, layout or checks. `plain`
// leaves the bodies for the next step to bring into physics; `plain_physics`
// also puts each to sleep as the registry does, which brings it into physics
// at once. Both stand far from the city and from each other, so that nothing
// touches. Reported per try in milliseconds (medians over 200 tries, seeds
// 17 to 216), with both ratios, and `ratio_layout`: the layout and building
// alone (`layout_ms`, the try without the restart and the world generation,
// which the baselines lack) against `plain`.
//
// A seed per try keeps the layouts independent of the untimed frames between
// tries, where the physics (and what it wakes or damages) draws from the same
// random generator.
//
// Each try runs in a frame's update, as the level start's does: the previous
// city, destroyed by the restart, goes at the end of that frame. A try made
// between frames would leave it to the next frame's physics step, overlapping
// the new city; the collapses that caused piled up debris in the city, which
// every later try's terrain refresh had to walk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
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

// Runs a job once, in the update of the next frame.
class InFrame : public Component {
 public:
  std::function<void()> job;

 protected:
  void Update() override {
    if (!job) return;
    std::function<void()> now;
    now.swap(job);
    now();
  }
};

struct CityScene {
  LogCapture quiet;
  std::unique_ptr<Engine> engine;
  City::WorldBehaviour* world = nullptr;
  City::BuildingManager* manager = nullptr;
  City::CityGenerator* generator = nullptr;
  GameObject* plainParent = nullptr;
  InFrame* runner = nullptr;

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
    runner = GameObject::Create("Runner")->AddComponent<InFrame>();
    engine->Step(1.0f / 60.0f);
  }

  // Seconds spent in the layout and building, of the whole try.
  double Try() {
    manager->Restart();
    world->Generate(true, true);
    const auto t = Clock::now();
    generator->GenerateCity(Vector2(), true);
    return std::chrono::duration<double>(Clock::now() - t).count();
  }

  // The same buildings straight from their templates; `asleep` also brings
  // each body into physics, as the registry's Sleep does.
  std::vector<GameObject*> Plain(const std::vector<City::BuildingInstance>& records, std::vector<GameObject*> last,
                                 bool asleep) {
    for (GameObject* g : last) Object::Destroy(g);
    std::vector<GameObject*> made;
    made.reserve(records.size());
    // Away from the city and from each other: copies standing in the city
    // would crowd it with contacts in the untimed frame, which the next try's
    // terrain refresh would then have to walk.
    const float away = asleep ? 20000.0f : 10000.0f;
    for (const City::BuildingInstance& r : records) {
      const City::SimpleBuildingType& type = manager->buildingTypes[static_cast<size_t>(r.buildingTypeIndex)];
      GameObject* g =
          Instantiate(*type.templateObject.Get(), Vector3(r.x * 2.0f + away, 1.0f, r.y * 2.0f),
                      Quaternion::Euler(0, 90.0f * static_cast<int>(r.direction), 0), &plainParent->transform());
      g->transform().SetLocalScale(
          Vector3(type.buildArea.width * 1.6f, static_cast<float>(r.height), type.buildArea.length * 1.6f));
      auto* body = g->AddComponent<Rigidbody>();
      body->SetMass(static_cast<float>(type.buildArea.width * type.buildArea.length));
      if (asleep) body->Sleep();
      made.push_back(g);
    }
    return made;
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_CityGenerationTry(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CityScene scene(n);
  std::vector<double> engineTurns, plainTurns, physicsTurns, layoutTurns;
  std::vector<GameObject*> plain, asleep;
  double buildings = 0.0;
  int seed = 17;
  for (auto _ : state) {
    Clock::time_point t0, t1, t2, t3, t4;
    size_t made = 0;
    scene.runner->job = [&] {
      // Seeded here: the frame's physics step before the update may draw.
      Random::InitState(seed++);
      t0 = Clock::now();
      layoutTurns.push_back(scene.Try());
      t1 = Clock::now();
      const std::vector<City::BuildingInstance> records = scene.manager->GetBuildingInstances();
      t2 = Clock::now();
      plain = scene.Plain(records, std::move(plain), false);
      t3 = Clock::now();
      asleep = scene.Plain(records, std::move(asleep), true);
      t4 = Clock::now();
      made = records.size();
    };
    // The rest of the frame (and the destroyed objects going at its end) is
    // untimed.
    scene.engine->Step(1.0f / 60.0f);
    engineTurns.push_back(Seconds(t0, t1));
    plainTurns.push_back(Seconds(t2, t3));
    physicsTurns.push_back(Seconds(t3, t4));
    buildings += static_cast<double>(made);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double engineMedian = CompareDetail::Median(engineTurns), plainMedian = CompareDetail::Median(plainTurns);
  const double physicsMedian = CompareDetail::Median(physicsTurns);
  state.counters["try_ms"] = engineMedian * 1e3;
  state.counters["layout_ms"] = CompareDetail::Median(layoutTurns) * 1e3;
  state.counters["plain_ms"] = plainMedian * 1e3;
  state.counters["plain_physics_ms"] = physicsMedian * 1e3;
  state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
  state.counters["ratio_physics"] = physicsMedian > 0.0 ? engineMedian / physicsMedian : 0.0;
  // The layout and building alone against `plain`: the baselines have no
  // counterpart of the restart and the world generation in the try.
  const double layoutMedian = CompareDetail::Median(layoutTurns);
  state.counters["ratio_layout"] = plainMedian > 0.0 ? layoutMedian / plainMedian : 0.0;
  state.counters["buildings"] = state.iterations() > 0 ? buildings / static_cast<double>(state.iterations()) : 0.0;
}
// The same seeds every run, so that runs compare.
BENCHMARK(BM_CityGenerationTry)->Arg(33)->Arg(65)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
