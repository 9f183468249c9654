#include "toolkit/app/TimeHelper.h"

#include <limits>

#include "engine/core/Time.h"
#include "foundation/events/SingletonBehaviour.h"

namespace {
struct Remembered {
  uint64_t run = 0;
  float scale = 1.0f;
};

// Process-wide like the engine's own time scale; a new engine run (each
// test makes one) starts from its first use again.
Remembered& State() {
  static Remembered state;
  uint64_t run = detail::SingletonEngineRun();
  if (state.run != run) {
    state.run = run;
    float now = Time::timeScale();
    state.scale = now > 0.0f ? now : 1.0f;
  }
  return state;
}
}  // namespace

void TimeHelper::SetTimeScale(float scale) {
  State();
  if (Time::timeScale() != scale) Time::SetTimeScale(scale);
}

bool TimeHelper::Paused() {
  State();
  return !(Time::timeScale() > std::numeric_limits<float>::denorm_min());
}

void TimeHelper::SetPaused(bool paused) {
  Remembered& s = State();
  float now = Time::timeScale();
  if (paused) {
    if (now > 0.0f) s.scale = now;
    if (now != 0.0f) Time::SetTimeScale(0.0f);
  } else if (now != s.scale) {
    Time::SetTimeScale(s.scale);
  }
}

float TimeHelper::timeScaleBeforePause() { return State().scale; }
