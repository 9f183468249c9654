// The safe-area service's per-frame look at the screen (the safe area and
// two cutouts, unchanged) over 1,000 frames, beside the same comparison of
// plain rectangles, in the same run, with the ratio; and the cutout
// rectangle asked for 1,000 times beside the plain subtraction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSystem.h"
#include "toolkit/ui/SafeArea.h"

namespace {

constexpr int kSafeAreaFrames = 1000;

class NotchedDisplay : public NullDisplay {
 public:
  NotchedDisplay() : NullDisplay(1080, 2400) {}
  Rect safeArea() const override { return {0, 80, 1080, 2240}; }
  std::vector<Rect> cutouts() const override { return {{440, 2300, 200, 100}, {0, 0, 80, 80}}; }
};

void BM_SafeAreaFrameCheckAgainstPlainCompare(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  engine.AddSystem<PlatformSystem>(std::make_unique<NotchedDisplay>());
  SafeAreaHelper::GetSafeArea(SafeAreaType::System);  // the service exists
  engine.Step(0.0f);
  const NotchedDisplay plain;
  Rect seen = plain.safeArea();
  std::vector<Rect> seenCutouts = plain.cutouts();
  double serviceSeconds = 0.0, plainSeconds = 0.0;
  int changes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSafeAreaFrames; ++i) engine.Step(1.0f / 60.0f);
    auto middle = std::chrono::steady_clock::now();
    // The baseline: the same reads and comparisons, and an empty frame loop.
    for (int i = 0; i < kSafeAreaFrames; ++i) {
      const Rect r = plain.safeArea();
      std::vector<Rect> c = plain.cutouts();
      if (!(r == seen) || c != seenCutouts) ++changes;
      benchmark::DoNotOptimize(c.data());
    }
    auto end = std::chrono::steady_clock::now();
    serviceSeconds += std::chrono::duration<double>(middle - start).count();
    plainSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_with_service_ms"] = serviceSeconds / n * 1e3;
  state.counters["plain_compare_ms"] = plainSeconds / n * 1e3;
  state.counters["ratio"] = serviceSeconds / plainSeconds;
  benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_SafeAreaFrameCheckAgainstPlainCompare)->Unit(benchmark::kMillisecond);

void BM_CutoutRectAgainstPlainSubtraction(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  engine.AddSystem<PlatformSystem>(std::make_unique<NotchedDisplay>());
  engine.Step(0.0f);
  const NotchedDisplay plain;
  double serviceSeconds = 0.0, plainSeconds = 0.0;
  float sum = 0.0f;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSafeAreaFrames; ++i) sum += SafeAreaHelper::GetSafeArea(SafeAreaType::Cutout).height;
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kSafeAreaFrames; ++i) {
      // What the answer comes to here: the top notch off the top, the corner off the bottom.
      std::vector<Rect> c = plain.cutouts();
      float top = 2400.0f, bottom = 0.0f;
      top = std::min(top, c[0].yMin());
      bottom = std::max(bottom, c[1].yMax());
      sum += top - bottom;
      benchmark::DoNotOptimize(c.data());
    }
    auto end = std::chrono::steady_clock::now();
    serviceSeconds += std::chrono::duration<double>(middle - start).count();
    plainSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["service_us"] = serviceSeconds / n * 1e6;
  state.counters["plain_us"] = plainSeconds / n * 1e6;
  state.counters["ratio"] = serviceSeconds / plainSeconds;
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CutoutRectAgainstPlainSubtraction)->Unit(benchmark::kMicrosecond);

}  // namespace
