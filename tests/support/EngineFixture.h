#pragma once
// A fresh engine per test, with the log captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<LogCapture>();
    // Each test starts from the generator's start state, as it does alone in
    // its own process, so a test's draws never depend on what ran before it.
    Random::InitState(0);
    EngineConfig config;
    config.validateAuthoredData = true;
    engine = std::make_unique<Engine>(config);
  }
  void TearDown() override {
    engine.reset();
    log.reset();
  }
  void Frame(float dt = 1.0f / 60.0f) { engine->Step(dt); }
  void Frames(int n, float dt = 1.0f / 60.0f) { engine->StepFrames(n, dt); }

  std::unique_ptr<LogCapture> log;
  std::unique_ptr<Engine> engine;
};
