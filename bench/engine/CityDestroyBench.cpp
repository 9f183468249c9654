// A level restart's mass destroy: every building of a city grown by the city
// generator over a 129 × 129 world (seed 17, some 760 buildings with their
// renderers, colliders, bodies and behaviours) destroyed at once (each one
// destroyed, then the end of the frame's destroy pass), beside a
// plain loop freeing the same shapes in the same run: for each building as
// many heap objects (with virtual destructors) as it has game objects and
// components. Reported per city in milliseconds (medians over the turns),
// with their ratio (engine / plain). Growing the city again between turns is
// untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Compare.h"
#include "disasters/BenchWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"

namespace {

using CityDestroyClock = std::chrono::steady_clock;

// A stand-in for a component: a heap object freed through a virtual call.
struct PlainPart {
  virtual ~PlainPart() = default;
  unsigned char payload[64] = {};
};

struct PlainBuilding {
  std::vector<std::unique_ptr<PlainPart>> parts;
};

// One part per game object and per component of the building.
size_t CountParts(const GameObject& g) {
  size_t parts = 1 + g.components().size();
  for (int i = 0; i < g.childCount(); ++i) parts += CountParts(*g.GetChild(i));
  return parts;
}

double CityDestroySeconds(CityDestroyClock::time_point a, CityDestroyClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_CityDestroy(benchmark::State& state) {
  LogCapture quiet;
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  Random::InitState(17);
  ::City::WorldBehaviour* world = DisasterBench::MakeWorld(129, 0.3f, false);
  Random::InitState(17);
  ::City::BuildingManager* buildings = DisasterBench::GrowCity(world);
  auto* generator = GameObject::Find("City Generator")->GetComponent<::City::CityGenerator>();
  engine.Step(1.0f / 60.0f);
  std::vector<double> engineTurns, plainTurns;
  double count = 0.0;
  for (auto _ : state) {
    GameObject* parent = buildings->instanceParent.Get();
    std::vector<GameObject*> city;
    std::vector<PlainBuilding> plain;
    for (int i = 0; i < parent->childCount(); ++i) {
      GameObject* g = parent->GetChild(i);
      city.push_back(g);
      PlainBuilding& b = plain.emplace_back();
      const size_t parts = CountParts(*g);
      for (size_t k = 0; k < parts; ++k) b.parts.push_back(std::make_unique<PlainPart>());
    }
    const auto t0 = CityDestroyClock::now();
    // As a restart does: each destroyed, then the frame's destroy pass.
    for (GameObject* g : city) Object::Destroy(g);
    engine.ProcessDestroyQueue();
    const auto t1 = CityDestroyClock::now();
    for (PlainBuilding& b : plain) b.parts.clear();
    const auto t2 = CityDestroyClock::now();
    engineTurns.push_back(CityDestroySeconds(t0, t1));
    plainTurns.push_back(CityDestroySeconds(t1, t2));
    state.SetIterationTime(CityDestroySeconds(t0, t1));
    count += static_cast<double>(city.size());
    // The same city again, untimed.
    buildings->Restart();
    Random::InitState(17);
    generator->GenerateCity(Vector2(), true);
    engine.Step(1.0f / 60.0f);
  }
  const double engineMedian = CompareDetail::Median(engineTurns), plainMedian = CompareDetail::Median(plainTurns);
  state.counters["engine_ms"] = engineMedian * 1e3;
  state.counters["plain_ms"] = plainMedian * 1e3;
  state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
  state.counters["buildings"] = state.iterations() > 0 ? count / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_CityDestroy)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
