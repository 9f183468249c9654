// Raising the engine's multicast event to 8 member handlers (of components,
// whose death is checked at each call, and of plain objects) against a
// plain vector of 8 callables bound to the same targets.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/AllocationCounter.h"

namespace {

class Listener : public Component {
 public:
  int total = 0;
  void On(int v) { total += v; }
};

struct Plain {
  int total = 0;
  void On(int v) { total += v; }
};

// range(0): 0 handlers of plain objects, 1 handlers of components.
void BM_EventInvokeTo8(benchmark::State& state) {
  ::Engine engine;
  const bool components = state.range(0) != 0;
  Event<int> event;
  std::vector<Plain> plainTargets(8);
  std::vector<std::function<void(int)>> plain;
  for (int i = 0; i < 8; ++i) {
    if (components) {
      Listener* l = GameObject::Create("Listener")->AddComponent<Listener>();
      event.Add(l, &Listener::On);
      plain.emplace_back([l](int v) { l->On(v); });
    } else {
      Plain* p = &plainTargets[static_cast<size_t>(i)];
      event.Add(p, &Plain::On);
      plain.emplace_back([p](int v) { p->On(v); });
    }
  }
  CompareWithPlain(
      state, [&] { event.Invoke(1); },
      [&] {
        for (const auto& f : plain) f(1);
      },
      1000);
  BenchAllocations::Scope counting;
  for (int i = 0; i < 1000; ++i) event.Invoke(1);
  state.counters["allocations_per_raise"] = static_cast<double>(counting.count()) / 1000.0;
  state.SetLabel(components ? "component handlers" : "object handlers");
}
BENCHMARK(BM_EventInvokeTo8)->DenseRange(0, 1)->UseManualTime();

}  // namespace
