#include <benchmark/benchmark.h>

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

}  // namespace
