// The game's executable: parses the command line, sets up the engine and
// runs the frame loop until the frame limit, a quit request or an interrupt.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

void RegisterBuiltInScenes() {
  SceneManager::RegisterScene("Empty", [](Scene&) {});
}

int Run(const Options& options) {
  if (!options.logFile.empty() && !Log::SetLogFile(options.logFile)) {
    std::cerr << "game: cannot write the log file '" << options.logFile << "'\n";
    return 2;
  }
  if (!options.dataDir.empty()) Files::SetPersistentDataPath(options.dataDir);
  if (!options.assetsDir.empty()) Application::SetDataPath(options.assetsDir);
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
  if (options.seed) Random::InitState(*options.seed);
  if (!options.headless) Log::Info("No window support yet: running headless");

  RegisterBuiltInScenes();
  try {
    SceneManager::LoadScene(options.scene);
  } catch (const std::exception& e) {
    std::cerr << "game: " << e.what() << "\n";
    return 1;
  }
  Log::Info("Started scene {0}", options.scene);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const float frameTime = 1.0f / 60.0f;
  int64_t frame = 0;
  try {
    while (!interrupted && !engine.quitRequested() && (!options.frames || frame < *options.frames)) {
      engine.Step(frameTime);
      ++frame;
    }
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
