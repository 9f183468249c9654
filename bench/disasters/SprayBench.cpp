// A fire-fighting airplane's spray of 1,000 particles falling on the ground
// over 60 burning tiles of a seeded 65 x 65 world: the cost of one step with
// the spray's collision messages (each hit tile looked up and put out),
// beside the same steps of the same spray without them, in the same run.
// Tiles put out are lit again between turns, outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchWorld.h"
#include "disasters/defenses/Airplane.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "disasters/wind/WindState.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/records/WaitForActivationQueue.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kSprayStep = 0.02f;
// Half a second of game time for each Run.
constexpr int kSpraySteps = 25;

// One world and one spray serve all the turns, so particles and fires carry over from one Run to
// the next. That is why the fires have to be requested again before each.
struct BenchSpray {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  DisasterManager* manager = nullptr;
  ParticleSystem* spray = nullptr;
  std::vector<::City::MapTile> tiles;

  BenchSpray() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(31);
    world = DisasterBench::MakeWorld(65, 0.0f, false);
    manager = DisasterBench::MakeManager(world, DisasterBench::MakeBuildings(world), "BenchSpray",
                                         DisasterBench::MakeStillWind());
    manager->disasterTemplates.Build("bench");
    // Ten columns by six rows, the 60 tiles that Relight asks to burn.
    for (int y = 28; y < 34; ++y)
      for (int x = 27; x < 37; ++x) tiles.emplace_back(x, y);

    // The spray hangs still over the fires' centre.
    const Vector3 centre = world->GetWorldPositionFromTile(::City::MapTile(32, 31));
    GameObject* plane = GameObject::Create("Spray");
    plane->transform().SetPosition(centre + Vector3(0, 3, 0));
    spray = plane->AddComponent<ParticleSystem>();
    spray->main.maxParticles = 1000;
    spray->main.startLifetime = MinMaxCurve(3.0f);
    spray->main.startSpeed = MinMaxCurve(0.5f);
    spray->main.gravityModifier = MinMaxCurve(1.0f);
    spray->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // 400 a second over a 3 s lifetime would keep 1,200 alive, more than maxParticles, so the cap
    // of 1,000 sets the count and holds it steady.
    spray->emission.rateOverTime = MinMaxCurve(400.0f);
    spray->shape.shapeType = ParticleSystemShapeType::Cone;
    spray->shape.radius = 3.0f;
    spray->collision.enabled = true;
    spray->collision.type = ParticleSystemCollisionType::World;
    // Only bit 8 is set, so the particles collide with layer 8 and no other.
    spray->collision.collidesWith = LayerMask(1 << 8);
    // No bounce and full dampening: a particle does not spring back from what it hits.
    spray->collision.bounce = 0.0f;
    spray->collision.dampen = 1.0f;
    spray->collision.sendCollisionMessages = true;
    auto* tanker = plane->AddComponent<Airtanker>();
    tanker->world = world;
    tanker->disasterManager = manager;
    tanker->particleSystem = spray;
    tanker->particleSystemManager = plane->AddComponent<ParticleSystemManager>();
    // A first step with everything wired up comes before the spray is switched on.
    engine->Step(kSprayStep);
    tanker->SetIsSpraying(true);
    // 150 steps are 3 s; at 400 a second the cap is reached after 2.5 s, or 125 steps, so the
    // timed runs start with a full spray.
    for (int i = 0; i < 150; ++i) engine->Step(kSprayStep);  // up to its full 1,000
  }
  void Relight() {
    for (::City::MapTile t : tiles) manager->RequestFire(t, 1e6f);
  }
  // The message switch is the one setting that differs between the two kinds of run, and it is set
  // before the clock starts. It keeps its value until the next call.
  double Run(bool messages) {
    spray->collision.sendCollisionMessages = messages;
    const auto t0 = Clock::now();
    for (int i = 0; i < kSpraySteps; ++i) engine->Step(kSprayStep);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // The engine is torn down while the log capture still stands.
  ~BenchSpray() {
    engine.reset();
    quiet.reset();
  }
};

void BM_SprayOverBurningTiles(benchmark::State& state) {
  BenchSpray bench;
  double with = 0.0, without = 0.0, particles = 0.0, burning = 0.0;
  int turns = 0;
  // Both halves of a turn begin with a relight, so the run without messages does not inherit the
  // tiles put out by the run with them. The library's timer is paused meanwhile, and Run keeps its
  // own clock.
  for (auto _ : state) {
    state.PauseTiming();
    bench.Relight();
    // Read right after the relight and before any step, so this is the number burning as the run
    // with messages begins.
    burning += bench.manager->BurningCount();
    state.ResumeTiming();
    with += bench.Run(true);
    state.PauseTiming();
    bench.Relight();
    state.ResumeTiming();
    without += bench.Run(false);
    particles += bench.spray->particleCount();
    ++turns;
  }
  // 20 turns of 25 steps make 500 steps of each kind, so a sum of 0.05 s reads as 100 microseconds
  // a step.
  const double steps = static_cast<double>(turns) * kSpraySteps;
  state.counters["particles"] = particles / turns;
  state.counters["burning_tiles"] = burning / turns;
  state.counters["with_messages_us_per_step"] = with / steps * 1e6;
  state.counters["without_messages_us_per_step"] = without / steps * 1e6;
  state.counters["ratio"] = without > 0.0 ? with / without : 0.0;
}
// The fixed count also ensures that turns is not zero where the averages divide by it. The
// library's own time covers both runs of a turn together.
BENCHMARK(BM_SprayOverBurningTiles)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
