// The water step: steps per second through the manager against the plain
// reference loop of the same step, on one thread from 33² to 513²; scaling
// over threads; the fraction of the memory-bandwidth roof (a triad measured
// in the same run on as many threads); and a frame of 1,000 point and 20
// area probes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "BumpyWater.h"
#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/threading/ThreadPool.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixReference.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/records/HydrixSample.h"

using namespace HYDRIX;

namespace {

// Bytes one step moves per column, from the texture formats of the default
// precisions: forces read A (RGFloat 8), B (16), C (RFloat 4), E (ARGB32 4)
// and write B (16); transport reads B, C, D (4), E, F (R8 1) and writes C,
// D, E, F.
constexpr double kFormatBytesPerColumn = (8 + 16 + 4 + 4 + 16) + (16 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 1);

// A dam break over bumps, so every face has work.
struct Water : BumpyWater {
  explicit Water(int n)
      : BumpyWater(n, [n](int x, int, float g) { return x < n / 2 ? std::max(0.0f, 3.0f - g) : 0.0f; }) {
    // Let the front spread a little first.
    for (int i = 0; i < 20; ++i) manager->UpdateAllSimulations(0.02f);
    state = {sim->CurrentHydrixDataA()->texels(), sim->CurrentHydrixDataB()->texels(),
             sim->CurrentHydrixDataC()->texels(), sim->CurrentHydrixDataD()->texels(),
             sim->CurrentHydrixDataE()->texels(), sim->CurrentHydrixDataF()->texels()};
    params = Scheme::StepParams::Make(sim->speed, sim->physicsSpeed, sim->physicsSpread, sim->physicsDamping,
                                      sim->physicsInstability, sim->ColumnSeparation().x, sim->ColumnSeparation().z);
  }
  void Step() { manager->UpdateAllSimulations(0.02f); }
  void Plain() {
    Reference::Forces(state, params);
    counter += sim->foamClearRate * 255.0f * 0.02f;
    Reference::Transport(state, HydrixSimulation::SnapPixel255(counter, 1.0f), false);
    benchmark::DoNotOptimize(state.c.data().data());
  }

  Reference::State state;
  Scheme::StepParams params;
  float counter = 0.0f;
};

// range(0): grid size. One thread; "ratio" is passes over the plain loop.
void BM_WaterStepOneThread(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  Water w(n);
  RenderSystem::Of().kernelSchedule().threads = 1;
  CompareWithPlain(
      st, [&] { w.Step(); }, [&] { w.Plain(); });
  st.counters["steps_per_s"] = benchmark::Counter(1e6 / st.counters["engine_us"]);
  st.counters["plain_steps_per_s"] = benchmark::Counter(1e6 / st.counters["plain_us"]);
}
BENCHMARK(BM_WaterStepOneThread)
    ->Arg(33)
    ->Arg(65)
    ->Arg(101)
    ->Arg(129)
    ->Arg(257)
    ->Arg(513)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// a[i] = b[i] + s c[i] over 3 x 32 MB on `threads` threads; bytes per second.
double TriadBandwidth(unsigned threads) {
  constexpr size_t kCount = size_t{1} << 23;
  static std::vector<float> a(kCount), b(kCount, 1.0f), c(kCount, 2.0f);
  ThreadPool& pool = ThreadPool::Shared();
  const size_t chunk = (kCount + threads - 1) / threads;
  double best = 0.0;
  for (int turn = 0; turn < 5; ++turn) {
    const auto t0 = std::chrono::steady_clock::now();
    pool.ParallelFor(0, threads, 1, [&](size_t begin, size_t end) {
      for (size_t t = begin; t < end; ++t) {
        const size_t lo = t * chunk, hi = std::min(kCount, lo + chunk);
        for (size_t i = lo; i < hi; ++i) a[i] = b[i] + 3.0f * c[i];
      }
    });
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::max(best, 3.0 * sizeof(float) * kCount / s);
  }
  benchmark::DoNotOptimize(a.data());
  return best;
}

// range(0): grid size; range(1): threads (0: all). Steps per second, the
// speed-up over the same passes on one thread, and the roof fraction.
void BM_WaterStepThreads(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const unsigned all = ThreadPool::Shared().WorkerCount() + 1;
  const unsigned threads = st.range(1) > 0 ? static_cast<unsigned>(st.range(1)) : all;
  Water w(n);
  KernelSchedule& schedule = RenderSystem::Of().kernelSchedule();
  auto time = [&](int steps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) w.Step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
  };
  schedule.threads = 1;
  const double one = time(n > 300 ? 5 : 20);
  schedule.threads = static_cast<int>(threads);
  double total = 0.0;
  int64_t steps = 0;
  for (auto _ : st) {
    const double s = time(1);
    st.SetIterationTime(s);
    total += s;
    ++steps;
  }
  const double perStep = total / static_cast<double>(steps);
  const double roof = TriadBandwidth(threads);
  const double columns = static_cast<double>(n) * n;
  st.counters["threads"] = threads;
  st.counters["steps_per_s"] = 1.0 / perStep;
  st.counters["speedup"] = one / perStep;
  st.counters["GBps"] = kFormatBytesPerColumn * columns / perStep / 1e9;
  st.counters["triad_GBps"] = roof / 1e9;
  st.counters["roof_fraction"] = kFormatBytesPerColumn * columns / perStep / roof;
}
BENCHMARK(BM_WaterStepThreads)
    ->ArgsProduct({{257, 513}, {1, 2, 4, 8, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One rendered frame with 1,000 point probes and 20 area probes over a
// still 257² grid, against plain bilinear reads and column sums of the same
// texels.
void BM_WaterProbeFrame(benchmark::State& st) {
  Water w(257);
  w.sim->simulating = false;
  std::vector<HydrixSample*> probes;
  for (int i = 0; i < 1000; ++i) {
    HydrixSample* p = HydrixSample::Create(0, nullptr);
    p->transform().SetPosition(
        Vector3(static_cast<float>((i * 37) % 256) + 0.3f, 0, static_cast<float>((i * 91) % 256) + 0.6f));
    probes.push_back(p);
  }
  for (int i = 0; i < 20; ++i) {
    HydrixSampleArea* a = HydrixSampleArea::Create(0, nullptr);
    a->size = Vector3(8, 0, 8);
    a->check = HydrixSampleArea::CheckType::Continuously;
    a->checkInterval = 0.0f;
    a->transform().SetPosition(Vector3(10.0f + 12.0f * i, 0, 100));
  }
  w.engine->StepFrames(4);
  if (!probes.back()->Sampled()) st.SkipWithError("the probes were not served");
  const TexelBuffer& c = w.sim->CurrentHydrixDataC()->texels();
  CompareWithPlain(
      st, [&] { w.engine->Step(1.0f / 60.0f); },
      [&] {
        double sum = 0.0;
        for (int i = 0; i < 1000; ++i) {
          const float x = static_cast<float>((i * 37) % 256) + 0.3f, z = static_cast<float>((i * 91) % 256) + 0.6f;
          const int x0 = static_cast<int>(x), z0 = static_cast<int>(z);
          const float fx = x - x0, fz = z - z0;
          const float a = c.Load(x0, z0).x + (c.Load(x0 + 1, z0).x - c.Load(x0, z0).x) * fx;
          const float b = c.Load(x0, z0 + 1).x + (c.Load(x0 + 1, z0 + 1).x - c.Load(x0, z0 + 1).x) * fx;
          sum += a + (b - a) * fz;
        }
        for (int i = 0; i < 20; ++i)
          for (int z = 96; z < 105; ++z)
            for (int x = 6 + 12 * i; x < 15 + 12 * i; ++x) sum += c.Load(x, z).x;
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_WaterProbeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
