// One layout of FlexibleGridLayoutGroup over 500 children beside the
// engine's GridLayoutGroup over as many, in the same run, with the ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/FlexibleGridLayoutGroup.h"

namespace {

constexpr int kChildren = 500;

// Both groups get the same tree, a 2000 × 2000 parent with 500 plain children, so the two timings
// differ by the group class and its settings alone.
template <class G>
G* MakeGroup(const char* name) {
  GameObject* g = GameObject::Create(name);
  g->AddComponent<RectTransform>()->SetSizeDelta({2000, 2000});
  auto* group = g->AddComponent<G>();
  for (int i = 0; i < kChildren; ++i) GameObject::CreateChild("Cell", *g)->AddComponent<RectTransform>();
  return group;
}

// The four layout steps, as the layout pass runs them.
template <class G>
double LayoutSeconds(G& group) {
  // The steps are called directly and the engine is never stepped, so no other frame work enters
  // the time.
  auto start = std::chrono::steady_clock::now();
  group.CalculateLayoutInputHorizontal();
  group.SetLayoutHorizontal();
  group.CalculateLayoutInputVertical();
  group.SetLayoutVertical();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FlexibleGrid500AgainstGridLayout(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  auto* flexible = MakeGroup<FlexibleGridLayoutGroup>("Flexible");
  auto* grid = MakeGroup<GridLayoutGroup>("Grid");
  grid->cellSize = {80, 80};
  double flexibleSeconds = 0.0, gridSeconds = 0.0;
  for (auto _ : state) {
    // The two layouts take turns within each iteration, so a slow spell of the machine tends to
    // fall on both.
    flexibleSeconds += LayoutSeconds(*flexible);
    gridSeconds += LayoutSeconds(*grid);
  }
  // Turns the sums into microseconds per layout: 0.5 s over 10,000 iterations is 50. The ratio
  // needs no division, as both sums cover the same iterations; above 1 the flexible grid is the
  // slower.
  const double n = static_cast<double>(state.iterations());
  state.counters["flexible_us"] = flexibleSeconds / n * 1e6;
  state.counters["grid_us"] = gridSeconds / n * 1e6;
  state.counters["ratio"] = flexibleSeconds / gridSeconds;
  benchmark::DoNotOptimize(flexible->cellSize);
}
BENCHMARK(BM_FlexibleGrid500AgainstGridLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
