// The frame loop's walk over components against a plain vector of virtual
// calls, from 1,000 to 100,000 components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/FrameLoopPlain.h"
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
// and as many that have no per-frame work (none: the fixed cost of a frame).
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
BENCHMARK(BM_FrameLoop)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame per component, with as many idle components as updating ones,
// against one virtual call per object of a plain vector. The plain objects
// are made in turn with the engine's, so they lie as far apart in memory.
template <class Plain, class MakePlain>
void FrameWalkPerComponent(benchmark::State& state, MakePlain makePlain) {
  Log::SetConsoleOutput(false);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Plain>> plain;
  plain.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Object");
    g->AddComponent<Ticker>();
    g->AddComponent<Idle>();
    plain.push_back(makePlain());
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
}

// The baseline: a real virtual call, to a class the benchmark cannot see
// (as the engine's loop cannot see the component classes).
void BM_FrameWalkPerComponent(benchmark::State& state) {
  FrameWalkPerComponent<PlainBase>(state, MakePlainTicker);
  state.SetLabel("plain virtual call");
}
BENCHMARK(BM_FrameWalkPerComponent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// For reference only, not the walk's target: with the one class in sight
// the compiler drops the virtual call and inlines the increment, which no
// loop over many component classes can do.
struct InlinedBase {
  virtual ~InlinedBase() = default;
  virtual void Update() = 0;
};
struct InlinedTicker final : InlinedBase {
  void Update() override { ++ticks; }
  int ticks = 0;
  char rest[sizeof(Ticker) - sizeof(void*) - sizeof(int)] = {};
};
void BM_FrameWalkPerComponentInlined(benchmark::State& state) {
  FrameWalkPerComponent<InlinedBase>(state, [] { return std::make_unique<InlinedTicker>(); });
  state.SetLabel("plain call devirtualised and inlined (reference)");
}
BENCHMARK(BM_FrameWalkPerComponentInlined)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
