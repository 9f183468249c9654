// The frame loop's walk over components against a plain vector of virtual
// calls, from 1,000 to 100,000 components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

namespace {

class Ticker : public Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

class Idle : public Component {};

// One frame of the loop with `range(0)` components that update every frame
// and as many that have no per-frame work.
void BM_FrameLoop(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Object");
    g->AddComponent<Ticker>();
    g->AddComponent<Idle>();
  }
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The plain baseline: objects of a component's size, each made on its own,
// updated through a virtual call from a vector.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker final : PlainBase {
  void Update() override { ++ticks; }
  int ticks = 0;
  char rest[sizeof(Ticker) - sizeof(void*) - sizeof(int)] = {};
};
// The same with a call that stays a call. With one class in sight the
// compiler inlines PlainTicker's Update behind a check of the vtable, which
// no engine with many component classes can hope for. A base of its own, so
// that the first baseline still sees a single class.
struct PlainCalledBase {
  virtual ~PlainCalledBase() = default;
  virtual void Update() = 0;
};
struct PlainCalledTicker final : PlainCalledBase {
  [[gnu::noinline]] void Update() override { ++ticks; }
  int ticks = 0;
  char rest[sizeof(Ticker) - sizeof(void*) - sizeof(int)] = {};
};

// A frame per component, with as many idle components as updating ones,
// against one virtual call per object of the plain vector.
template <class Base, class Plain>
void FrameWalkPerComponent(benchmark::State& state, const char* label) {
  Log::SetConsoleOutput(false);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Base>> plain;
  plain.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Object");
    g->AddComponent<Ticker>();
    g->AddComponent<Idle>();
    plain.push_back(std::make_unique<Plain>());
  }
  engine.Step(1.0f / 60.0f);
  CompareWithPlain(
      state, [&] { engine.Step(1.0f / 60.0f); },
      [&] {
        for (const auto& p : plain) p->Update();
        benchmark::ClobberMemory();
      });
  state.counters["engine_ns_each"] = state.counters["engine_us"] * 1000.0 / count;
  state.counters["plain_ns_each"] = state.counters["plain_us"] * 1000.0 / count;
  state.SetLabel(label);
}
void BM_FrameWalkPerComponent(benchmark::State& state) {
  FrameWalkPerComponent<PlainBase, PlainTicker>(state, "plain call inlined");
}
void BM_FrameWalkPerComponentCalled(benchmark::State& state) {
  FrameWalkPerComponent<PlainCalledBase, PlainCalledTicker>(state, "plain call kept");
}
BENCHMARK(BM_FrameWalkPerComponent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWalkPerComponentCalled)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
