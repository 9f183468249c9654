#pragma once
// The one way the game pauses and scales time: every pausing component goes
// through here, so that a pause always remembers the time scale it
// interrupted and an unpause puts it back. The engine's time scale is the
// only value changed. The remembered scale is taken from the engine at the
// first use (1 when the game starts out paused, so that it can never stay
// stuck at 0) and lives as long as the engine run.
class TimeHelper {
 public:
  TimeHelper() = delete;

  // Sets the scale directly; the remembered one is left alone.
  static void SetTimeScale(float scale);
  // True at a time scale of 0 (or below).
  static bool Paused();
  // Pausing remembers a running scale and stops time; unpausing restores
  // the remembered scale, also when there was no pause before.
  static void SetPaused(bool paused);
  static float timeScaleBeforePause();
};
