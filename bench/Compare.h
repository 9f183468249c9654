#pragma once
// Times an engine path and its plain C++ baseline in the same run, turn
// about, and reports both and their ratio (engine / plain) as counters. The
// benchmark's own time is the engine's for a turn of `batch` calls (so that
// calls much shorter than the clock still measure well); the counters are
// per call. The ratio is
// of the medians of the turns (what a call typically costs on a shared
// machine, where a descheduled thread can stretch any one turn); the means
// are reported too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace CompareDetail {
inline double Median(std::vector<double>& v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}
}  // namespace CompareDetail

template <class Engine, class Plain>
void CompareWithPlain(benchmark::State& state, Engine&& engine, Plain&& plain, int batch = 1) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> engineTurns, plainTurns;
  double engineSeconds = 0.0, plainSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) engine();
    const auto t1 = Clock::now();
    for (int i = 0; i < batch; ++i) plain();
    const auto t2 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count() / batch;
    const double p = std::chrono::duration<double>(t2 - t1).count() / batch;
    engineTurns.push_back(e);
    plainTurns.push_back(p);
    engineSeconds += e;
    plainSeconds += p;
    state.SetIterationTime(e * batch);
  }
  const double engineMedian = CompareDetail::Median(engineTurns), plainMedian = CompareDetail::Median(plainTurns);
  state.counters["engine_us"] = engineMedian * 1e6;
  state.counters["plain_us"] = plainMedian * 1e6;
  state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
  state.counters["mean_ratio"] = plainSeconds > 0.0 ? engineSeconds / plainSeconds : 0.0;
}
