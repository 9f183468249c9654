#pragma once
// A fresh engine per test, with the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<LogCapture>();
    // Each test starts from the generator's start state, as it does alone in
    // its own process, so a test's draws never depend on what ran before it.
    Random::InitState(0);
    // Whatever a test saves goes to a folder of its own process, never to
    // the player's save folder (tests run side by side, and a player's game
    // must survive a test run); a fixture that chose a folder keeps it.
    if (Files::PersistentDataPath() == Files::DefaultPersistentDataPath("disaster-city"))
      Files::SetPersistentDataPath(EngineTestSaveDir());
    EngineConfig config;
    config.validateAuthoredData = true;
    engine = std::make_unique<Engine>(config);
  }
  void TearDown() override {
    engine.reset();
    log.reset();
    std::error_code ignored;
    std::filesystem::remove_all(EngineTestSaveDir(), ignored);
  }
  static std::filesystem::path EngineTestSaveDir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-engine-tests-" + std::to_string(::getpid()));
  }
  void Frame(float dt = 1.0f / 60.0f) { engine->Step(dt); }
  void Frames(int n, float dt = 1.0f / 60.0f) { engine->StepFrames(n, dt); }

  std::unique_ptr<LogCapture> log;
  std::unique_ptr<Engine> engine;
};
