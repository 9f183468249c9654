// Picking over a seeded 129 x 129 city: 10,000 picks through the picking
// service (camera ray, sphere cast, judging the nearest hit, the frame's
// fallback, the clamp and the terrain height), against a bare loop of the
// same sphere casts into a preallocated buffer. A cast over the height
// field goes piece by piece from the camera, so a pick costs tens of
// microseconds, not the milliseconds of one sweep over every triangle under
// the whole cast.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "../../tests/control/PlayRig.h"
#include "../Compare.h"
#include "../disasters/BenchWorld.h"
#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace {

struct PickingCity {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  RaycastManager* picking = nullptr;
  OrbitCamera* rig = nullptr;
  int buildings = 0;

  PickingCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(49);
    City::WorldBehaviour* world = DisasterBench::MakeWorld(129, 0.3f, false);
    buildings = DisasterBench::GrowCity(world)->BuildingCount();
    const PlayRig r = MakePlayRig(*world, (1 << 8) | (1 << 10) | (1 << 21));
    rig = r.rig, picking = r.picking;
    r.offset->transform().SetLocalPosition(Vector3(0, 60, -70));
    r.offset->transform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
    engine->StepFrames(2, 1.0f / 60.0f);
  }
};

void BM_PickingAgainstBareSphereCasts(benchmark::State& state) {
  PickingCity city;
  std::vector<Vector2> points;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      points.emplace_back((static_cast<float>(x) + 0.5f) / 100.0f, (static_cast<float>(y) + 0.5f) / 100.0f);
  std::vector<Ray> rays;
  for (Vector2 p : points) rays.push_back(city.rig->GetRay(p));
  std::vector<RaycastHit> buffer(32);
  const RaycastManager& settings = *city.picking;
  float sink = 0.0f;
  CompareWithPlain(
      state,
      [&] {
        Vector3 p, n;
        for (Vector2 v : points) {
          city.picking->RecalculatePositionAndNormal(v, false, p, n);
          sink += p.x;
        }
      },
      [&] {
        for (const Ray& r : rays)
          sink += static_cast<float>(Physics::SphereCastNonAlloc(r, settings.castRadius, std::span<RaycastHit>(buffer),
                                                                 settings.maxPickingDistance, settings.mask,
                                                                 QueryTriggerInteraction::Ignore));
      });
  benchmark::DoNotOptimize(sink);
  state.counters["buildings"] = city.buildings;
}

}  // namespace

BENCHMARK(BM_PickingAgainstBareSphereCasts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
