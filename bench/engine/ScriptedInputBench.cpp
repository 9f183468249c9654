#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLinesPerFrame = 50;  // the script lasts 20,000 frames
constexpr int kInputFrames = 2000;  // of which this many are played

// Frame-timed key taps and second-timed mouse moves, interleaved.
std::string MakeScript() {
  std::string text;
  text.reserve(static_cast<size_t>(kLines) * 28);
  for (int i = 0; i < kLines; ++i) {
    int frame = 1 + i / kLinesPerFrame;
    if (i % 2 == 0)
      text += "f" + std::to_string(frame) + " key tap A\n";
    else
      text += std::to_string(frame / 60.0) + " mouse move " + std::to_string(i % 800) + " 300\n";
  }
  return text;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// 2,000 frames of a 1,000,000-line script, each frame looking only at the
// commands due in it; beside the plain baseline of a cursor over a sorted
// list of due frames that hands out as many events.
void BM_ScriptOf1MLinesFor2000Frames(benchmark::State& state) {
  const std::string text = MakeScript();
  std::vector<int64_t> dueFrames(kLines);
  for (int i = 0; i < kLines; ++i) dueFrames[static_cast<size_t>(i)] = 1 + i / kLinesPerFrame;
  double parse = 0, poll = 0, baseline = 0;
  size_t events = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    auto script = ScriptedInput::Parse(text, "bench.script");
    parse += Seconds(start);

    std::vector<InputEvent> out;
    start = Clock::now();
    for (int64_t frame = 1; frame <= kInputFrames; ++frame) {
      out.clear();
      script->Poll(static_cast<double>(frame) / 60.0, frame, out);
      events += out.size();
    }
    double played = Seconds(start);
    poll += played;
    state.SetIterationTime(played);

    std::vector<InputEvent> plain;
    start = Clock::now();
    size_t next = 0;
    for (int64_t frame = 1; frame <= kInputFrames; ++frame) {
      plain.clear();
      while (next < dueFrames.size() && dueFrames[next] <= frame) {
        InputEvent e;
        e.type = InputEventType::KeyDown;
        plain.push_back(std::move(e));
        ++next;
      }
      benchmark::DoNotOptimize(plain.data());
    }
    baseline += Seconds(start);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / n * 1e3;
  state.counters["baseline_ms"] = baseline / n * 1e3;
  state.counters["events"] = static_cast<double>(events) / n;
  state.counters["ratio_to_baseline"] = poll / baseline;
}
BENCHMARK(BM_ScriptOf1MLinesFor2000Frames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
