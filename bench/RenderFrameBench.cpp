// The City scene drawn by OpenGL into a 1280 × 720 window (off-screen, or a
// real one when DISPLAY names a display, e.g. under xvfb-run), as a player
// without a graphics card sees it (Mesa's software rasterizer; set
// LP_NUM_THREADS=1 for the single-thread figure): the median and 90th
// percentile frame time of a grown city at seed 7, beside a baseline of the
// same window only cleared and presented each frame, and their ratio. The
// goal is at most 30 ms a frame on one rasterizer thread. With
// RENDER_PROFILE=1 the GPU's time per camera, pass and draw is printed too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "support/SceneTutorials.h"

namespace {

using DrawClock = std::chrono::steady_clock;
constexpr float kDrawFrame = 1.0f / 60.0f;
constexpr int kDrawGrowFrames = 300;      // the city grows for 5 s first
constexpr int kDrawMeasuredFrames = 240;  // then 4 s are timed

struct DrawTimes {
  double median = 0.0, p90 = 0.0;  // milliseconds
  bool drawn = false;
};

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

bool InstallWindow(Engine& engine) {
  PlatformConfig pc;
  pc.mode = DisplayNamed() ? PlatformMode::Window : PlatformMode::Offscreen;
  pc.window.width = 1280;
  pc.window.height = 720;
  pc.window.resizable = false;
  pc.window.vsync = false;
  pc.audio = false;
  std::string error;
  if (Platform::Install(engine, pc, error)) return true;
  std::fprintf(stderr, "No OpenGL window: %s\n", error.c_str());
  return false;
}

DrawTimes TimeFrames(Engine& engine, int grow, bool profile) {
  engine.StepFrames(grow, kDrawFrame);
  if (profile) RenderSystem::Of().StartProfiling();
  std::vector<double> ms;
  ms.reserve(kDrawMeasuredFrames);
  for (int frame = 0; frame < kDrawMeasuredFrames; ++frame) {
    const auto t0 = DrawClock::now();
    engine.Step(kDrawFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(DrawClock::now() - t0).count());
  }
  DrawTimes t;
  t.drawn = true;
  t.median = CompareDetail::Median(ms);
  const auto p90 = ms.begin() + static_cast<std::ptrdiff_t>(ms.size() * 9 / 10);
  std::nth_element(ms.begin(), p90, ms.end());
  t.p90 = *p90;
  return t;
}

// The same window with one camera that clears it and draws nothing.
DrawTimes ClearedWindow() {
  LogCapture quiet;
  Engine engine;
  if (!InstallWindow(engine)) return {};
  SceneManager::RegisterScene("Cleared", [](Scene&) {
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->cullingMask = LayerMask();
  });
  SceneManager::LoadScene("Cleared");
  return TimeFrames(engine, 30, false);
}

DrawTimes CityWindow(bool profile) {
  LogCapture quiet;
  Engine engine;
  if (!InstallWindow(engine)) return {};
  Random::InitState(7);
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();  // the city itself, not the tutorial over it
  DrawTimes t = TimeFrames(engine, kDrawGrowFrames, profile);
  if (const RenderProfile* p = RenderSystem::Of().profile()) std::printf("%s", p->Report(16).c_str());
  return t;
}

void BM_CityFrameSoftwareRenderer(benchmark::State& state) {
  const char* env = std::getenv("RENDER_PROFILE");
  const bool profile = env && std::string(env) == "1";
  DrawTimes city, cleared;
  for (auto _ : state) {
    cleared = ClearedWindow();
    city = CityWindow(profile);
  }
  if (!city.drawn || !cleared.drawn) {
    state.SkipWithError("no OpenGL window");
    return;
  }
  state.counters["city_median_ms"] = city.median;
  state.counters["city_p90_ms"] = city.p90;
  state.counters["cleared_median_ms"] = cleared.median;
  state.counters["ratio"] = cleared.median > 0.0 ? city.median / cleared.median : 0.0;
  state.counters["on_display"] = DisplayNamed() ? 1.0 : 0.0;
}
BENCHMARK(BM_CityFrameSoftwareRenderer)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
