#pragma once
// A fresh engine per test, with the log captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<LogCapture>();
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
