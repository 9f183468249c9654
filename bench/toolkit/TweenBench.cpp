// 1,000 running tweens per frame beside the plain baseline of 1,000
// components that advance a float in Update, in the same run: the cost of
// a frame of each, their ratio, and the allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "support/AllocationCounter.h"
#include "toolkit/tween/TweenFloat.h"

namespace {

constexpr int kCount = 1000;
constexpr int kTweenFrames = 200;

class FloatTween : public TweenFloat {
 public:
  float value = 0.0f;

 protected:
  void SetValue(float v) override { value = v; }
};

// What a hand-written animation would do instead: advance by the frame's time.
class PlainAdvance : public Component {
 public:
  float value = 0.0f;
  float speed = 1.0f;

 protected:
  void Update() override {
    value += speed * Time::unscaledDeltaTime();
    if (value > 1.0f) value = 0.0f;
  }
};

struct TweenMeasure {
  double seconds = 0.0;
  int64_t allocations = 0;
};

// Frames of an engine holding kCount components made by `make`; the set-up
// and the first frames are not measured.
template <class Make>
TweenMeasure RunFrames(Make make) {
  Engine engine;
  for (int i = 0; i < kCount; ++i) make(*GameObject::Create("Item"));
  engine.StepFrames(3);
  TweenMeasure m;
  BenchAllocations::Scope allocations;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kTweenFrames; ++f) engine.Step(1.0f / 60.0f);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.allocations = allocations.count();
  return m;
}

void BM_Tweens1000AgainstPlainUpdates(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  TweenMeasure tweens, plain;
  for (auto _ : state) {
    TweenMeasure t = RunFrames([](GameObject& g) {
      auto* tween = g.AddComponent<FloatTween>();
      tween->duration = 1000.0f;  // runs through the whole measurement
      tween->Play();
    });
    TweenMeasure p = RunFrames([](GameObject& g) { g.AddComponent<PlainAdvance>(); });
    tweens.seconds += t.seconds;
    tweens.allocations += t.allocations;
    plain.seconds += p.seconds;
    plain.allocations += p.allocations;
  }
  const double frames = static_cast<double>(state.iterations()) * kTweenFrames;
  state.counters["tween_us_per_frame"] = tweens.seconds / frames * 1e6;
  state.counters["plain_us_per_frame"] = plain.seconds / frames * 1e6;
  state.counters["ratio"] = tweens.seconds / plain.seconds;
  state.counters["tween_allocs_per_frame"] = static_cast<double>(tweens.allocations) / frames;
  state.counters["plain_allocs_per_frame"] = static_cast<double>(plain.allocations) / frames;
}
BENCHMARK(BM_Tweens1000AgainstPlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
