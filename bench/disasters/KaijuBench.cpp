// A category-3 kaiju in the middle of a seeded 129 x 129 world with a town
// of buildings of mixed heights (with their bodies, as the City's are),
// walking, stomping, punching and burning its way through them, per frame
// at 30 frames a second, beside the same frames of the same city without
// it, in the same run. It starts on the spot (the rise costs next to
// nothing) and runs 30 s of game time, not 60: each frame steps the
// city's physics, and 60 s of both runs take some 7 s of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../../tests/disasters/kinds/KaijuClips.h"
#include "BenchWorld.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "disasters/kinds/Kaiju.h"
#include "disasters/wind/WindState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kKaijuFrame = 1.0f / 30.0f;
constexpr int kKaijuFrames = 30 * 30;  // 30 s

struct KaijuCity {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  ::City::BuildingManager* buildings = nullptr;
  DisasterManager* manager = nullptr;
  int built = 0;

  KaijuCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(37);
    world = DisasterBench::MakeWorld(129, 0.1f, true);
    buildings = DisasterBench::MakeBuildings(world);
    // With their bodies, as the City's are: the kaiju's kinematic body
    // touches (and so destroys) only buildings that have one.
    buildings->addRigidbodies = true;
    DisasterBench::AddBoxType(*buildings, "KaijuBenchBox")->destructionFlags =
        ::City::SimpleBuildingBehaviour::DestructionFlags::Breakable;
    const ::City::SimpleBuildingType& type = buildings->buildingTypes.back();
    // A dense town round the centre, as a grown city stands.
    for (int y = 34; y < 94 && built < 500; y += 2)
      for (int x = 34; x < 94 && built < 500; x += 2)
        if (buildings->IsBuildingPositionAllowed(x, y, Direction::North, type, true)) {
          ::City::BuildingInstance r(Direction::North, 0);
          r.constructionState = ::City::BuildingConstructionState::Complete;
          r.height = 1 + (x + 3 * y) % 6;
          if (::City::SimpleBuildingBehaviour* b = buildings->InstantiateBuilding(x, y, r)) {
            b->height = r.height;
            ++built;
          }
        }
    manager = DisasterBench::MakeManager(world, buildings, "KaijuBench", DisasterBench::MakeStillWind());
    manager->mergeDisasters = false;
    manager->disasterTemplates.entries.push_back({DisasterType::Kaiju, &KaijuTemplate()});
    manager->disasterTemplates.Build("bench");
    engine->Step(kKaijuFrame);
  }
  ~KaijuCity() {
    engine.reset();
    quiet.reset();
  }

  // The unit tests' kaiju: a kinematic capsule with a flamethrower and a fist.
  GameObject& KaijuTemplate() {
    GameObject& g = Templates::CreateEmpty("KaijuBenchKaiju");
    Kaiju& k = BuildTestKaiju(g, 30.0f);
    k.liveForever = true;
    k.animateSpawn = false;
    return g;
  }
};

double KaijuSeconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_KaijuThroughTheCity(benchmark::State& state) {
  double kaiju = 0.0, plain = 0.0, destroyed = 0.0, targeted = 0.0, burned = 0.0, count = 0.0;
  for (auto _ : state) {
    {
      KaijuCity city;
      count = city.built;
      Kaiju* k = dynamic_cast<Kaiju*>(
          city.manager->SpawnDisaster(DisasterType::Kaiju, 3, city.world->Center(), Vector3::up(), false));
      Handle<Kaiju> handle = k;
      int burning = 0;
      const auto t0 = Clock::now();
      for (int i = 0; i < kKaijuFrames; ++i) {
        city.engine->Step(kKaijuFrame);
        burning += city.manager->BurningCount();
      }
      kaiju += KaijuSeconds(Clock::now() - t0);
      destroyed += city.built - city.buildings->BuildingCount();
      targeted += handle.Get() ? static_cast<double>(handle->targetedBuildings.size()) : 0.0;
      burned += static_cast<double>(burning) / kKaijuFrames;
    }
    {
      KaijuCity city;
      const auto t0 = Clock::now();
      for (int i = 0; i < kKaijuFrames; ++i) city.engine->Step(kKaijuFrame);
      plain += KaijuSeconds(Clock::now() - t0);
    }
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["buildings"] = count;
  state.counters["targeted"] = targeted / it;
  state.counters["destroyed"] = destroyed / it;
  state.counters["mean_burning"] = burned / it;
  state.counters["kaiju_us_per_frame"] = kaiju / it / kKaijuFrames * 1e6;
  state.counters["plain_us_per_frame"] = plain / it / kKaijuFrames * 1e6;
  state.counters["ratio"] = plain > 0.0 ? kaiju / plain : 0.0;
}
BENCHMARK(BM_KaijuThroughTheCity)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
