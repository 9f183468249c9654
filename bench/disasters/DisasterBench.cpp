// The fire and the wind over a seeded 129 x 129 world with 500 buildings,
// each beside a plain run of the same frames of the same world without
// them, in the same run: ten fires spreading until the last is out, and the
// wind pushing 500 bodies for 60 s (beside the same bodies pushed by the
// engine's constant force).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "disasters/wind/WindComponents.h"
#include "disasters/wind/WindState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/WaitForActivationQueue.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
// Used by the fire runs and by the first step of a new city; the wind run steps at its own dt.
constexpr float kFrame = 0.1f;

// One engine with the seeded world, its buildings, the wind and the manager.
struct BenchCity {
  // Made before the engine and released after it, so that log lines from start-up and shutdown are
  // captured too.
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  ::City::BuildingManager* buildings = nullptr;
  WindState* wind = nullptr;
  DisasterManager* manager = nullptr;
  // The tiles where a building was really placed, in scan order; the fire run picks its starting
  // points from here.
  std::vector<::City::MapTile> built;

  BenchCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(29);
    world = DisasterBench::MakeWorld(129, 0.1f, true);
    buildings = DisasterBench::MakeBuildings(world);
    // No bodies on the buildings, so in the wind run the pushed bodies are the 500 spheres added
    // there.
    buildings->addRigidbodies = false;
    DisasterBench::AddBoxType(*buildings, "BenchBox")->destructionFlags =
        ::City::SimpleBuildingBehaviour::DestructionFlags::Breakable;
    // A reference into the registry's vector: registering another type while it is in use could
    // move the elements and leave it dangling.
    const ::City::SimpleBuildingType& type = buildings->buildingTypes.back();
    // Scans row by row, every second column, which gives 60 candidates a row. If every tile were
    // allowed, the 500 would fill eight rows and 20 places of the ninth. Both loops test the
    // count, so the scan stops inside a row; ground that refuses many tiles can leave fewer than
    // 500.
    for (int y = 4; y < 124 && built.size() < 500; ++y)
      for (int x = 4; x < 124 && built.size() < 500; x += 2)
        if (buildings->IsBuildingPositionAllowed(x, y, Direction::North, type, true)) {
          ::City::BuildingInstance r(Direction::North, 0);
          r.constructionState = ::City::BuildingConstructionState::Complete;
          r.height = 1;
          if (buildings->InstantiateBuilding(x, y, r)) built.emplace_back(x, y);
        }
    const Vector3 east(1, 0, 0);
    wind = DisasterBench::MakeStillWind(&east);
    manager = DisasterBench::MakeManager(world, buildings, "Bench", wind);
    manager->disasterTemplates.Build("bench");
    // Takes the first frame here, so that work done once at the start stays out of the measured
    // loops.
    engine->Step(kFrame);
  }
  ~BenchCity() {
    engine.reset();
    quiet.reset();
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FireUntilOut(benchmark::State& state) {
  double fire = 0.0, plain = 0.0, frames = 0.0, burnt = 0.0, count = 0.0;
  for (auto _ : state) {
    // Frames the burning run needed; the plain run below repeats exactly this number, so both
    // cover the same game time.
    int n = 0;
    {
      state.PauseTiming();
      BenchCity city;
      // Spreads the ten fires evenly over the list: with 500 buildings the indices are 0, 50, 100
      // and so on up to 450. The list must not be empty, and with fewer than ten entries some
      // tiles would be picked twice.
      for (size_t i = 0; i < 10; ++i) city.manager->RequestFire(city.built[i * city.built.size() / 10], 2.0f);
      state.ResumeTiming();
      const auto t0 = Clock::now();
      int seen = 0;
      // Queued fires count as well, since a request may still be waiting while nothing burns. The
      // cap ends a fire that never dies out after 20000 frames, which is 2000 s of game time.
      while ((city.manager->BurningCount() > 0 || city.manager->QueuedFireCount() > 0) && n < 20000) {
        city.engine->Step(kFrame);
        // Adds up fires times frames: three fires burning through 40 frames add 120.
        seen += city.manager->BurningCount();
        ++n;
      }
      fire += Seconds(Clock::now() - t0);
      burnt += seen;
      count = static_cast<double>(city.built.size());
      // Paused before the block closes, so tearing down this city and building the next one both
      // stay off the benchmark's timer.
      state.PauseTiming();
    }
    {
      BenchCity city;
      state.ResumeTiming();
      const auto t0 = Clock::now();
      for (int i = 0; i < n; ++i) city.engine->Step(kFrame);
      plain += Seconds(Clock::now() - t0);
    }
    frames += n;
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["buildings"] = count;
  state.counters["frames"] = frames / it;
  state.counters["fire_frames_burning"] = burnt / it;
  // Milliseconds for the whole run, not per frame; divide by the frames counter for that.
  state.counters["fire_ms"] = fire / it * 1e3;
  state.counters["plain_ms"] = plain / it * 1e3;
  state.counters["ratio"] = plain > 0.0 ? fire / plain : 0.0;
}
BENCHMARK(BM_FireUntilOut)->Unit(benchmark::kMillisecond)->Iterations(2);

// Three runs of the same bodies: pushed by the wind, pushed by the engine's
// own constant force (the same moving bodies, the plain baseline), and left
// still (bodies at rest sleep, so that run shows what moving costs at all).
void BM_WindOnBodies(benchmark::State& state) {
  // The values index seconds, and the counters below read 0, 1 and 2 as wind, constant and none,
  // so the order must not change.
  enum class Push { Wind, Constant, None };
  double seconds[3] = {0.0, 0.0, 0.0};
  constexpr float dt = 1.0f / 30.0f;
  constexpr int frames = 60 * 30;
  for (auto _ : state) {
    for (Push push : {Push::Wind, Push::Constant, Push::None}) {
      state.PauseTiming();
      // A new city for each push reseeds the generator, so the three runs start from the same
      // world and the same body positions.
      BenchCity city;
      for (int i = 0; i < 500; ++i) {
        GameObject* g = GameObject::Create("Body");
        // A grid of 25 by 20 bodies, 4 apart, at height 60: x runs from 20 to 116 and z from 20 to
        // 96.
        g->transform().SetPosition(
            Vector3(static_cast<float>(i % 25) * 4.0f + 20.0f, 60.0f, static_cast<float>(i / 25) * 4.0f + 20.0f));
        g->AddComponent<SphereCollider>();
        auto* body = g->AddComponent<Rigidbody>();
        // Without gravity the push is what sets a body moving; otherwise the bodies of the
        // unpushed run would fall instead of resting.
        body->SetUseGravity(false);
        // Masses of 1, 2, 3 and 4 in turn, 125 bodies of each.
        body->SetMass(1.0f + static_cast<float>(i % 4));
        if (push == Push::Wind) g->AddComponent<WindForce>()->windState = city.wind;
        // Read once when the body is made, which is enough because this wind keeps its direction.
        if (push == Push::Constant) g->AddComponent<ConstantForce>()->force = city.wind->WindVector();
      }
      state.ResumeTiming();
      const auto t0 = Clock::now();
      for (int f = 0; f < frames; ++f) city.engine->Step(dt);
      seconds[static_cast<int>(push)] += Seconds(Clock::now() - t0);
    }
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["wind_ms"] = seconds[0] / it * 1e3;
  state.counters["plain_ms"] = seconds[1] / it * 1e3;
  state.counters["still_ms"] = seconds[2] / it * 1e3;
  state.counters["ratio"] = seconds[1] > 0.0 ? seconds[0] / seconds[1] : 0.0;
  state.counters["vs_still"] = seconds[2] > 0.0 ? seconds[0] / seconds[2] : 0.0;
}
BENCHMARK(BM_WindOnBodies)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
