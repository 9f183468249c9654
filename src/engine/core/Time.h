#pragma once
// Game time, driven by the frame loop (so tests can step frames by hand).
// Scaled time stops at a time scale of 0; unscaled time always runs. Inside a
// physics step, deltaTime is the fixed delta and time is the fixed time.
#include <cstdint>

struct TimeState {
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double levelLoadTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  // Real time since start-up as the loop counts it.
  static float realtimeSinceStartup();
  static float fixedTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  // Negative or non-finite scales are refused (clamped to 0).
  static void SetTimeScale(float scale);
  static float timeSinceLevelLoad();
  static int64_t frameCount();
  static bool inFixedTimeStep();

  static const TimeState& State();
};
