// The City scene's whole headless frame (engine loop, physics, water, city
// growth, trucks, defenses) on one thread, with a grown city: once with no
// disaster and once with five at a time (an earthquake, a tornado, a meteor,
// lightning and rain, each released again through the disaster manager as
// it ends, at seeded places). The median and the 90th percentile frame time
// of each, and their ratio; the goal is at most 1 ms a frame with the five.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Compare.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using PlayClock = std::chrono::steady_clock;
constexpr float kPlayFrame = 1.0f / 60.0f;
constexpr int kGrowFrames = 60 * 20;      // the city grows for 20 s first
constexpr int kMeasuredFrames = 60 * 40;  // then 40 s of play are timed

struct FrameTimes {
  double median = 0.0, p90 = 0.0;  // milliseconds
};

FrameTimes Percentiles(std::vector<double> ms) {
  const double median = CompareDetail::Median(ms);
  const auto p90 = ms.begin() + static_cast<std::ptrdiff_t>(ms.size() * 9 / 10);
  std::nth_element(ms.begin(), p90, ms.end());
  return {median, ms.empty() ? 0.0 : *p90};
}

// One City scene from a fixed seed, grown, then timed frame by frame; with
// `disasters`, each of the five kinds is released again when none is active.
FrameTimes PlayCity(bool disasters) {
  LogCapture quiet;
  Engine engine;
  Random::InitState(13);
  RenderSystem::Of().kernelSchedule().threads = 1;
  SceneManager::LoadScene("City");
  engine.StepFrames(kGrowFrames, kPlayFrame);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  if (!manager || !world) {
    std::fprintf(stderr, "The City scene has no disaster manager or world\n");
    return {};
  }
  const float side = static_cast<float>(world->tileMapSize()) * world->worldData.tileWidth;
  const Vector3 origin = world->transform().position();
  constexpr std::array<DisasterType, 5> kinds = {DisasterType::Earthquake, DisasterType::Tornado, DisasterType::Meteor,
                                                 DisasterType::Lightning, DisasterType::Rain};
  std::vector<double> ms;
  ms.reserve(kMeasuredFrames);
  for (int frame = 0; frame < kMeasuredFrames; ++frame) {
    const auto t0 = PlayClock::now();
    if (disasters)
      for (DisasterType kind : kinds)
        if (!manager->HasActive(kind)) {
          // Inside the map, away from its edge.
          const Vector3 at = origin + Vector3(Random::Range(0.2f, 0.8f) * side, 0.0f, Random::Range(0.2f, 0.8f) * side);
          manager->SpawnDisaster(kind, 1 + Random::Range(0, 3), world->GetWorldPositionAtSurface(at), Vector3::up(),
                                 false);
        }
    engine.Step(kPlayFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(PlayClock::now() - t0).count());
  }
  return Percentiles(std::move(ms));
}

void BM_PlayFrameCity(benchmark::State& state) {
  FrameTimes calm, five;
  for (auto _ : state) {
    calm = PlayCity(false);
    five = PlayCity(true);
  }
  state.counters["calm_median_ms"] = calm.median;
  state.counters["calm_p90_ms"] = calm.p90;
  state.counters["five_median_ms"] = five.median;
  state.counters["five_p90_ms"] = five.p90;
  state.counters["median_ratio"] = calm.median > 0.0 ? five.median / calm.median : 0.0;
  state.counters["p90_ratio"] = calm.p90 > 0.0 ? five.p90 / calm.p90 : 0.0;
}
BENCHMARK(BM_PlayFrameCity)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
