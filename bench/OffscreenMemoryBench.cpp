// Resident memory over a long run of the test scene drawn off-screen for
// real (OpenGL on Mesa's software rasterizer), beside the same run headless
// as the baseline: after the first frames have loaded shaders and buffers,
// memory must stay flat. "growth_MB" is the resident memory gained between
// frame 100 and the last frame; the off-screen run once gained 2.4 GB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kWarmUpFrames = 100;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void RunTestScene(benchmark::State& state, PlatformMode mode) {
  LogCapture quiet;
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Engine engine;
    PlatformConfig config;
    config.mode = mode;
    // Small, so that a few thousand frames take seconds; the queued frames
    // grew memory at any size.
    config.window.width = 320;
    config.window.height = 180;
    std::string error;
    if (!Platform::Install(engine, config, error)) {
      state.SkipWithError(("no OpenGL context: " + error).c_str());
      return;
    }
    RegisterTestScene();
    SceneManager::LoadScene("Test");
    engine.StepFrames(kWarmUpFrames);
    const double warm = ResidentMegabytes();
    engine.StepFrames(frames - kWarmUpFrames);
    const double end = ResidentMegabytes();
    state.counters["rss_MB"] = end;
    state.counters["growth_MB"] = end - warm;
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

void BM_TestSceneResidentMemoryOffscreen(benchmark::State& state) { RunTestScene(state, PlatformMode::Offscreen); }
BENCHMARK(BM_TestSceneResidentMemoryOffscreen)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TestSceneResidentMemoryHeadless(benchmark::State& state) { RunTestScene(state, PlatformMode::Headless); }
BENCHMARK(BM_TestSceneResidentMemoryHeadless)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
