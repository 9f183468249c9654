// A category-5 bomb in the middle of a city grown over a seeded 129 x 129
// world, per physics step over the bomb's whole life, beside the same world
// and city stepped without it in the same run: what the blast's overlap,
// pushes and burns, the shockwave, the forest ring and the crater cost on
// top of physics and the city's own upkeep (including the buildings the
// blast wakes and throws about). Bombs that push nothing, and that also
// leave the forest and the ground alone, in the same run, tell the blast's
// own work from the physics of what it throws and from the terraforming.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchWorld.h"
#include "disasters/kinds/Bomb.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Templates.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;  // one physics step a frame
constexpr int kSteps = 460;     // the bomb's 9 s and a little more
constexpr int kBlastMask = (1 << 10) | (1 << 12) | (1 << 13) | (1 << 22) | (1 << 23);

struct BombCity {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  ::City::BuildingManager* buildings = nullptr;
  DisasterManager* manager = nullptr;

  BombCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(35);
    world = DisasterBench::MakeWorld(129, 0.1f, true);
    buildings = DisasterBench::GrowCity(world);
    // The authored bomb's tuning, without its effects and water part.
    GameObject& bomb = Templates::CreateEmpty("BombBenchBomb");
    auto* b = bomb.AddComponent<Bomb>();
    b->mask = kBlastMask;
    b->scaleRange = Range(1.5f, 5.0f);  // radius 20 at category 5
    b->forceRange = Range(12.0f, 40.0f);
    b->upwardForceRange = Range(1.0f, 3.0f);
    b->forceFalloffCurve.keys = {{0.0f, 1.0f}, {0.3f, 0.5f}, {1.0f, 0.0f}};
    manager = DisasterBench::MakeManager(world, buildings, "BombBench");
    manager->disasterTemplates.entries.push_back({DisasterType::Bomb, &bomb});
    manager->disasterTemplates.Build("bench");
    for (int i = 0; i < 10; ++i) engine->Step(kStep);  // the city settles in
  }
  ~BombCity() {
    engine.reset();
    quiet.reset();
  }
  // The city's buildings within the blast radius of the world's centre.
  int InReach(float radius) const {
    int n = 0;
    for (Collider* c : Physics::OverlapSphere(world->Center(), radius, 1 << 10)) n += c->attachedRigidbody() ? 1 : 0;
    return n;
  }
};

struct Result {
  double seconds = 0.0;
  int buildings = 0, inReach = 0;
};

// With the bomb; with a bomb that pushes nothing (its own overlap, burns,
// shockwave, ring and crater, the bodies left where they stand); with one
// that neither pushes nor clears the forest nor leaves a crater in its
// time (the blast's own overlap, burns and shockwave alone); or none.
enum class Blast { Pushing, Still, BlastOnly, None };

Result Run(Blast mode) {
  BombCity city;
  Result r;
  r.buildings = static_cast<int>(city.buildings->GetBuildingInstances().size());
  r.inReach = city.InReach(20.0f);
  if (mode != Blast::None)
    if (auto* b = dynamic_cast<Bomb*>(
            city.manager->SpawnDisaster(DisasterType::Bomb, 5, city.world->Center(), Vector3::up(), false));
        b && mode != Blast::Pushing) {
      b->forceRange = Range(0.0f, 0.0f);
      b->upwardForceRange = Range(0.0f, 0.0f);
      if (mode == Blast::BlastOnly) b->tileRadiusIncrementTime = 1000.0f;
    }
  const auto t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) city.engine->Step(kStep);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

void BM_BombOverAGrownCity(benchmark::State& state) {
  double bomb = 0.0, still = 0.0, blast = 0.0, plain = 0.0, buildings = 0.0, inReach = 0.0;
  for (auto _ : state) {
    const Result with = Run(Blast::Pushing);
    still += Run(Blast::Still).seconds;
    blast += Run(Blast::BlastOnly).seconds;
    const Result without = Run(Blast::None);
    bomb += with.seconds;
    plain += without.seconds;
    buildings += with.buildings;
    inReach += with.inReach;
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["bomb_step_ms"] = bomb / it / kSteps * 1e3;
  state.counters["still_step_ms"] = still / it / kSteps * 1e3;
  state.counters["plain_step_ms"] = plain / it / kSteps * 1e3;
  state.counters["still_ratio"] = plain > 0.0 ? still / plain : 0.0;
  state.counters["blast_step_ms"] = blast / it / kSteps * 1e3;
  state.counters["blast_ratio"] = plain > 0.0 ? blast / plain : 0.0;
  state.counters["ratio"] = plain > 0.0 ? bomb / plain : 0.0;
  state.counters["buildings"] = buildings / it;
  state.counters["in_reach"] = inReach / it;
}
BENCHMARK(BM_BombOverAGrownCity)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
