// A category-5 earthquake over 100 buildings and 200 loose bodies, per
// physics step, beside the same scene without it in the same run: what the
// quake's overlap, shelter test, damage and pushes cost on top of physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchWorld.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Earthquake.h"
#include "disasters/kinds/EarthquakeFaultLine.h"
#include "disasters/kinds/EarthquakeWater.h"
#include "disasters/kinds/Fire.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/WaitForActivationQueue.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kQuakeStep = 0.02f;  // one physics step a frame
// At 0.02 s a step this is 8 s of game time for each timed run.
constexpr int kQuakeSteps = 400;

// Building one sets up the whole scene and lets it settle, so a finished QuakeCity is ready to be
// timed. The raw pointers are never deleted here and must not be used once the engine is gone.
struct QuakeCity {
  // Being a member initialiser, this is in place before the constructor body creates the engine,
  // so the setup runs under the log capture too.
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  DisasterManager* manager = nullptr;
  int buildingCount = 0;

  QuakeCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(31);
    world = DisasterBench::MakeWorld(65, 0.0f, false);
    ::City::BuildingManager* buildings = DisasterBench::MakeBuildings(world);
    buildings->addRigidbodies = false;
    DisasterBench::AddBoxType(*buildings, "QuakeBenchBox")->destructionFlags =
        ::City::SimpleBuildingBehaviour::DestructionFlags::None;
    // x and y each take the ten values 12, 16, ... 48, which gives exactly 100 places. A placement
    // that fails is not counted and not tried elsewhere, so the count can end below 100.
    for (int y = 12; y < 52 && buildingCount < 100; y += 4)
      for (int x = 12; x < 52 && buildingCount < 100; x += 4) {
        ::City::BuildingInstance r(Direction::North, 0);
        r.constructionState = ::City::BuildingConstructionState::Complete;
        r.height = 1;
        if (buildings->InstantiateBuilding(x, y, r)) ++buildingCount;
      }
    const Vector3 centre = world->Center();
    // Twenty columns 2 apart and ten rows 4 apart, centred on the world: offsets run from -19 to
    // 19 in x and from -18 to 18 in z. For i = 45 the column is 5 and the row 2, so the body
    // stands at -9, -10 from the centre.
    for (int i = 0; i < 200; ++i) {
      GameObject* g = GameObject::Create("Debris");
      const Vector3 at(centre.x - 20.0f + static_cast<float>(i % 20) * 2.0f + 1.0f, 0.0f,
                       centre.z - 20.0f + static_cast<float>(i / 20) * 4.0f + 2.0f);
      g->transform().SetPosition(world->GetWorldPositionAtSurface(at) + Vector3(0, 0.6f, 0));
      g->SetLayer(13);
      g->AddComponent<SphereCollider>();
      g->AddComponent<Rigidbody>();
    }
    GameObject& quake = Templates::CreateEmpty("QuakeBenchQuake");
    quake.AddComponent<SphereCollider>()->SetTrigger(true);
    auto* q = quake.AddComponent<Earthquake>();
    q->faultLineSubsystem =
        GameObject::CreateChild("Crack", quake)->AddComponent<EarthquakeFaultLineSubsystemManager>();
    GameObject* water = GameObject::CreateChild("Water", quake);
    auto* modifier = water->AddComponent<HYDRIX::HydrixModifier>();
    modifier->SetEnabled(false);
    // The subsystem has to be assigned first, because the modifier is then handed over through
    // that same reference.
    q->fluidSubsystem = water->AddComponent<EarthquakeFluidSubsystemManager>();
    q->fluidSubsystem.Get()->hydrixModifier = modifier;
    q->scaleRange = Range(20.0f, 60.0f);  // radius 30 at category 5
    // Ranges with equal ends leave one possible value, so every run shakes alike. A duration of
    // 1000 is far beyond the 8 s that are timed, so the quake does not end partway.
    q->durationRange = Range(1000.0f, 1000.0f);
    q->periodRange = Range(0.2f, 0.2f);
    q->forceRange = Range(8.0f, 8.0f);
    q->damageRange = Range(0.01f, 0.01f);
    q->strengthDistribution = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    manager = DisasterBench::MakeManager(world, buildings, "QuakeBench");
    // The template must be listed before Build is called, and both must happen before Run asks the
    // manager for an earthquake.
    manager->disasterTemplates.entries.push_back({DisasterType::Earthquake, &quake});
    manager->disasterTemplates.Build("bench");
    for (int i = 0; i < 50; ++i) engine->Step(kQuakeStep);  // the bodies settle
  }
  // The engine goes first so that its shutdown still runs under the log capture.
  ~QuakeCity() {
    engine.reset();
    quiet.reset();
  }
};

// With the quake, with a quake that pushes nothing (its own overlap,
// shelter and damage work, the bodies left asleep), or without one.
enum class Quake { Shaking, Still, None };

// Each call builds a new city from the same seed, so the modes start from the same scene. Only the
// 400 steps are inside the clock; setup, settling and the spawn are not.
double Run(Quake mode) {
  QuakeCity city;
  // The force is zeroed on the spawned quake, not on the template, and before the first step, so a
  // Still quake never gets a step at full force.
  if (mode != Quake::None)
    if (auto* q = dynamic_cast<Earthquake*>(
            city.manager->SpawnDisaster(DisasterType::Earthquake, 5, city.world->Center(), Vector3::up(), false));
        q && mode == Quake::Still)
      q->forceRange = Range(0.0f, 0.0f);
  const auto t0 = Clock::now();
  for (int i = 0; i < kQuakeSteps; ++i) city.engine->Step(kQuakeStep);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_QuakeOverBodiesAndBuildings(benchmark::State& state) {
  double quake = 0.0, still = 0.0, plain = 0.0;
  for (auto _ : state) {
    quake += Run(Quake::Shaking);
    still += Run(Quake::Still);
    plain += Run(Quake::None);
  }
  const double it = static_cast<double>(state.iterations());
  // Seconds summed over the iterations become milliseconds per step: 2.4 s over 3 iterations is
  // 0.8 s a run, and over 400 steps that is 2 ms.
  state.counters["quake_step_ms"] = quake / it / kQuakeSteps * 1e3;
  state.counters["still_step_ms"] = still / it / kQuakeSteps * 1e3;
  state.counters["plain_step_ms"] = plain / it / kQuakeSteps * 1e3;
  state.counters["still_ratio"] = plain > 0.0 ? still / plain : 0.0;
  state.counters["ratio"] = plain > 0.0 ? quake / plain : 0.0;
}
// Three iterations build nine cities. The time the library itself reports includes that building,
// so the per-step counters are the figures to compare.
BENCHMARK(BM_QuakeOverBodiesAndBuildings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
