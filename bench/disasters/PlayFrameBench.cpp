// The City scene's whole headless frame (engine loop, physics, water, city
// growth, trucks, defenses) on one thread, with a grown city: once with no
// disaster and once with five at a time (an earthquake, a tornado, a meteor,
// lightning and rain, each released again through the disaster manager as
// it ends, at seeded places). The median and the 90th percentile frame time
// of each, and their ratio; the goal is at most 1 ms a frame with the five.
//
// BM_PlayFrameContinuous: the same scene from its first frame with six
// disaster spawners releasing a tornado, meteors, earthquakes, lightning,
// rain and tile fires again and again, for five minutes of game time. It
// prints, per minute, the median frame time, the live objects and rigid
// bodies and the resident memory, and the ratio of minute 5 to minute 1:
// what debris leaving the world is for, a level's cost staying flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "Compare.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/DisasterSpawner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "support/SceneTutorials.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using PlayClock = std::chrono::steady_clock;
constexpr float kPlayFrame = 1.0f / 60.0f;
constexpr int kGrowFrames = 60 * 20;      // the city grows for 20 s first
constexpr int kMeasuredFrames = 60 * 40;  // then 40 s of play are timed

// The renderer of the headless game: it draws nothing and reads no camera
// lists; water kernels run on one thread.
void UseHeadlessRenderer(Engine& engine) {
  engine.AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(0, 0, false));
  RenderSystem::Of().kernelSchedule().threads = 1;
}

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
  UseHeadlessRenderer(engine);
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();  // a fresh save opens the level with a tutorial, paused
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

// Resident memory of this process in MB (0 where /proc is not there).
double PlayResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct PlayMinute {
  double medianMs = 0.0;
  size_t objects = 0, bodies = 0;
  double residentMb = 0.0;
};

// Six spawners on one object, each releasing its kind every 10 s from a
// staggered start, near the city centre.
void AddContinuousSpawners() {
  struct Kind {
    DisasterType type;
    int category;
  };
  constexpr std::array<Kind, 6> kinds = {Kind{DisasterType::Tornado, 3},    Kind{DisasterType::Meteor, 2},
                                         Kind{DisasterType::Earthquake, 2}, Kind{DisasterType::Lightning, 3},
                                         Kind{DisasterType::Rain, 2},       Kind{DisasterType::Fire, 1}};
  GameObject* holder = GameObject::Create("Spawners");
  float start = 1.0f;
  for (const Kind& k : kinds) {
    auto* spawner = holder->AddComponent<DisasterSpawner>();
    spawner->disasterType = k.type;
    spawner->category = k.category;
    spawner->spawnType = DisasterSpawner::SpawnType::Circle;
    spawner->startDelay = start;
    spawner->timeBetweenSpawns = 10.0f;
    start += 1.5f;
  }
}

std::vector<PlayMinute> PlayContinuous(int minutes) {
  LogCapture quiet;
  Engine engine;
  Random::InitState(13);
  UseHeadlessRenderer(engine);
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();  // a fresh save opens the level with a tutorial, paused
  AddContinuousSpawners();
  constexpr int kMinuteFrames = 60 * 60;
  std::vector<PlayMinute> out;
  std::vector<double> ms;
  ms.reserve(kMinuteFrames);
  for (int minute = 0; minute < minutes; ++minute) {
    ms.clear();
    for (int frame = 0; frame < kMinuteFrames; ++frame) {
      const auto t0 = PlayClock::now();
      engine.Step(kPlayFrame);
      ms.push_back(std::chrono::duration<double, std::milli>(PlayClock::now() - t0).count());
    }
    PlayMinute m;
    m.medianMs = CompareDetail::Median(ms);
    m.objects = ObjectTable::LiveCount();
    m.bodies = FindObjectsOfType<Rigidbody>(true).size();
    m.residentMb = PlayResidentMegabytes();
    // The monotonic clock at the minute's end lets a profile recorded with
    // `perf record -k CLOCK_MONOTONIC` be cut to one minute (`perf report --time`).
    const double endsAt = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::printf("minute %d: median %.2f ms, %zu objects, %zu bodies, %.1f MB, ends at %.6f s\n", minute + 1, m.medianMs,
                m.objects, m.bodies, m.residentMb, endsAt);
    std::fflush(stdout);
    out.push_back(m);
  }
  return out;
}

void BM_PlayFrameContinuous(benchmark::State& state) {
  std::vector<PlayMinute> minutes;
  for (auto _ : state) minutes = PlayContinuous(5);
  if (minutes.size() < 5) return;
  const PlayMinute &first = minutes.front(), &last = minutes.back();
  state.counters["minute1_median_ms"] = first.medianMs;
  state.counters["minute5_median_ms"] = last.medianMs;
  state.counters["median_ratio"] = first.medianMs > 0.0 ? last.medianMs / first.medianMs : 0.0;
  state.counters["minute1_bodies"] = static_cast<double>(first.bodies);
  state.counters["minute5_bodies"] = static_cast<double>(last.bodies);
  state.counters["minute1_objects"] = static_cast<double>(first.objects);
  state.counters["minute5_objects"] = static_cast<double>(last.objects);
  state.counters["memory_ratio_2_to_5"] = minutes[1].residentMb > 0.0 ? last.residentMb / minutes[1].residentMb : 0.0;
}
BENCHMARK(BM_PlayFrameContinuous)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
