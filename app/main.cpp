// The game's executable: parses the command line, sets up the engine with
// its platform (a window, or headless), and runs the frame loop until the
// frame limit, a quit request or an interrupt. However it ends, the
// application's quitting is announced before the engine is torn down.
//
// Exit codes: 0 after the frames asked for or a quit, 1 for unreadable data
// or no window, 2 for a bad command line, and 128 plus the signal's number
// when interrupted (130 for SIGINT, 143 for SIGTERM).
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "CommandLine.h"
#include "TestScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "screens/settings/StoredSettings.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;  // the signal's number
void OnSignal(int signal) { interrupted = signal; }

// The first SIGINT or SIGTERM ends the run after the current frame, saves
// and all; a second one ends the process at once (SA_RESETHAND), for a game
// that no longer reaches the end of its frame.
void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

void RegisterBuiltInScenes() {
  SceneManager::RegisterScene("Empty", [](Scene&) {});
  RegisterTestScene();
}

PlatformConfig MakePlatformConfig(const Options& options) {
  PlatformConfig pc;
  // Headless runs record instead of drawing, unless a screenshot needs
  // pixels or the GPU's work is to be timed.
  if (options.headless)
    pc.mode =
        options.screenshotFile.empty() && !options.profileRender ? PlatformMode::Headless : PlatformMode::Offscreen;
  else
    pc.mode = PlatformMode::Window;
  pc.window.title = Application::productName();
  pc.inputScript = options.scriptFile;
  return pc;
}

int Run(const Options& options) {
  CatchInterrupts();
  if (!options.logFile.empty() && !Log::SetLogFile(options.logFile)) {
    std::cerr << "game: cannot write the log file '" << options.logFile << "'\n";
    return 2;
  }
  if (!options.dataDir.empty()) Files::SetPersistentDataPath(options.dataDir);
  if (!options.assetsDir.empty()) Application::SetDataPath(options.assetsDir);
  Application::SetDeveloperMode(options.developer);
  try {
    Files::CreateDirectory(Files::PersistentDataPath());
  } catch (const FileError& e) {
    std::cerr << "game: " << e.what() << "\n";
    return 1;
  }

  EngineConfig config;
  config.headless = options.headless;
  config.validateAuthoredData = Application::isDebugBuild();
  Engine engine(config);
  std::string error;
  if (!Platform::Install(engine, MakePlatformConfig(options), error)) {
    std::cerr << "game: " << error << "\n";
    if (!options.headless) std::cerr << "game: --headless runs without a window\n";
    return 1;
  }
  if (options.seed) Random::InitState(*options.seed);
  if (options.level) SaveState::SetLevel(*options.level);
  if (options.city) SaveState::SetCity(*options.city);

  // The player's display, language and volumes hold from the first frame.
  StoredSettings::ApplyAtStart();

  RegisterBuiltInScenes();
  try {
    SceneManager::LoadScene(options.scene);
  } catch (const std::exception& e) {
    std::cerr << "game: " << e.what() << "\n";
    return 1;
  }
  Log::Info("Started scene {0}", options.scene);

  const bool realTime = !options.headless;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int64_t frame = 0;
  // The first frames build the programs and upload the meshes; the profile
  // starts after them.
  const int64_t profileFrom = options.frames ? std::min<int64_t>(30, *options.frames / 2) : 30;
  try {
    while (!interrupted && !engine.quitRequested() && (!options.frames || frame < *options.frames)) {
      if (options.profileRender && frame == profileFrom && !RenderSystem::Of().StartProfiling())
        std::cerr << "game: this renderer cannot time its work; --profile-render prints nothing\n";
      float dt = 1.0f / 60.0f;
      if (realTime) {
        auto now = Clock::now();
        dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
      }
      engine.Step(dt);
      ++frame;
      if (realTime && Application::targetFrameRate() > 0) {
        auto next = last + std::chrono::duration<double>(1.0 / Application::targetFrameRate());
        std::this_thread::sleep_until(next);
      }
    }
    if (interrupted) {
      engine.AnnounceQuit();
      Log::Warning("Interrupted by {0} after {1} frames", SignalName(interrupted), frame);
      return 128 + interrupted;
    }
    if (!options.screenshotFile.empty()) {
      if (!ScreenCapture::WriteScreenshot(options.screenshotFile, 1)) {
        std::cerr << "game: cannot write the screenshot '" << options.screenshotFile << "'\n";
        return 1;
      }
      Log::Info("Wrote the screenshot {0}", options.screenshotFile);
    }
    if (const RenderProfile* profile = RenderSystem::Of().profile()) std::cout << profile->Report(30);
    engine.AnnounceQuit();
  } catch (const std::exception& e) {
    Log::Error("Stopped by an error: {0}", e.what());
    return 1;
  }
  Log::Info("Ran {0} frames", frame);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseCommandLine(args, options, error)) {
    std::cerr << "game: " << error << "\n" << UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  return Run(options);
}
