// Property tweens beside plain baselines in the same run: 1,000 position
// tweens against 1,000 components that set those positions in Update, and
// 200 vehicle tweens against 200 components that each cast the same bare
// ray down onto one height field. Prints the cost of a frame of each, the
// ratio, and the allocations per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "foundation/rules/Constants.h"
#include "support/AllocationCounter.h"
#include "toolkit/tween/PhysicsTweens.h"
#include "toolkit/tween/TransformTweens.h"

namespace {

constexpr int kPropertyTweenFrames = 200;

// What a hand-written mover would do: its own clock and the same line.
class PlainMover : public Component {
 public:
  Vector3 from, to{10, 0, 10};
  float elapsed = 0.0f;

 protected:
  void Update() override {
    elapsed += Time::unscaledDeltaTime();
    const float t = elapsed / 1000.0f;
    transform().SetLocalPosition(from + (to - from) * (t > 1.0f ? 1.0f : t));
  }
};

// One bare ray down per frame into a buffer of one.
class PlainDownRay : public Component {
 public:
  std::array<RaycastHit, 1> hit{};
  int hits = 0;

 protected:
  void Update() override {
    const Vector3 p = transform().position();
    hits += Physics::RaycastNonAlloc(p + Vector3::up() * 5.0f, Vector3::down(), std::span(hit), 10.0f,
                                     Constants::LayerMasks::Get(Constants::Layers::Terrain));
  }
};

struct Measure {
  double seconds = 0.0;
  int64_t allocations = 0;
  void Add(const Measure& m) {
    seconds += m.seconds;
    allocations += m.allocations;
  }
};

template <class Make>
Measure RunFrames(int count, bool terrain, Make make) {
  Engine engine;
  if (terrain) {
    Constants::RegisterLayerNames();
    GameObject* g = GameObject::Create("Terrain");
    g->SetLayer(static_cast<int>(Constants::Layers::Terrain));
    auto* hf = g->AddComponent<HeightFieldCollider>();
    hf->SetSize({64, 16, 64});
    const int n = 65;
    std::vector<float> h(static_cast<size_t>(n * n));
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        h[static_cast<size_t>(z * n + x)] = 0.25f + 0.25f * static_cast<float>((x + z) % 8) / 8.0f;
    hf->SetHeights(n, n, h);
  }
  for (int i = 0; i < count; ++i) make(*GameObject::Create("Item"), i);
  engine.StepFrames(3);
  Measure m;
  BenchAllocations::Scope allocations;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kPropertyTweenFrames; ++f) engine.Step(1.0f / 60.0f);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.allocations = allocations.count();
  return m;
}

void Report(benchmark::State& state, const char* name, const Measure& tween, const Measure& plain) {
  const double frames = static_cast<double>(state.iterations()) * kPropertyTweenFrames;
  state.counters[std::string(name) + "_us_per_frame"] = tween.seconds / frames * 1e6;
  state.counters["plain_us_per_frame"] = plain.seconds / frames * 1e6;
  state.counters["ratio"] = tween.seconds / plain.seconds;
  state.counters[std::string(name) + "_allocs_per_frame"] = static_cast<double>(tween.allocations) / frames;
  state.counters["plain_allocs_per_frame"] = static_cast<double>(plain.allocations) / frames;
}

void BM_PositionTweens1000AgainstPlainMovers(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Measure tweens, plain;
  for (auto _ : state) {
    tweens.Add(RunFrames(1000, false, [](GameObject& g, int) {
      auto* t = g.AddComponent<TweenTransform>();
      t->duration = 1000.0f;  // runs through the whole measurement
      t->Tween(Vector3(), Vector3(10, 0, 10));
    }));
    plain.Add(RunFrames(1000, false, [](GameObject& g, int) { g.AddComponent<PlainMover>(); }));
  }
  Report(state, "tween", tweens, plain);
}
// The machine is shared: the median of several runs is the figure to read.
BENCHMARK(BM_PositionTweens1000AgainstPlainMovers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The trucks stand on kinematic bodies in both runs; only the tween moves its.
Rigidbody* Truck(GameObject& g, int i) {
  g.transform().SetPosition({4.0f + static_cast<float>(i % 20) * 2.8f, 6.0f, 4.0f + static_cast<float>(i / 20) * 5.0f});
  g.AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* body = g.AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  return body;
}

void BM_VehicleTweens200AgainstBareDownRays(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Measure tweens, plain;
  for (auto _ : state) {
    tweens.Add(RunFrames(200, true, [](GameObject& g, int i) {
      Rigidbody* body = Truck(g, i);
      auto* t = g.AddComponent<TweenVehiclePosition>();
      t->duration = 1000.0f;
      t->TweenTo(body->position() + Vector3(0, 0, 2), Quaternion::identity());
    }));
    plain.Add(RunFrames(200, true, [](GameObject& g, int i) {
      Truck(g, i);
      g.AddComponent<PlainDownRay>();
    }));
  }
  Report(state, "vehicle", tweens, plain);
}
BENCHMARK(BM_VehicleTweens200AgainstBareDownRays)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
