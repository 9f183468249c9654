/*
 * Answers time queries from the TimeState of the current engine and stores accepted settings back
 * into it. The engine is looked up on each call, so no reference to its state is held here between
 * calls.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace {
// Without a current engine, reads and writes share one static state that keeps its values between
// calls.
TimeState& Mutable() {
  static TimeState fallback;
  Engine* e = Engine::Current();
  return e ? e->time() : fallback;
}
}  // namespace

const TimeState& Time::State() { return Mutable(); }

float Time::time() {
  const TimeState& t = Mutable();
  return static_cast<float>(t.inFixedTimeStep ? t.fixedTime : t.time);
}
float Time::deltaTime() {
  const TimeState& t = Mutable();
  return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(Mutable().unscaledTime); }
float Time::unscaledDeltaTime() { return Mutable().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(Mutable().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(Mutable().fixedTime); }
float Time::fixedDeltaTime() { return Mutable().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // A step that is not finite, or is 0.0001 or less, is ignored and the former one stays, whereas
  // SetTimeScale stores 0 for a bad value.
  if (std::isfinite(seconds) && seconds > 0.0001f) Mutable().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() { return Mutable().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (std::isfinite(seconds) && seconds > 0.0f) Mutable().maximumDeltaTime = seconds;
}
float Time::timeScale() { return Mutable().timeScale; }
void Time::SetTimeScale(float scale) { Mutable().timeScale = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f; }
float Time::timeSinceLevelLoad() {
  const TimeState& t = Mutable();
  // Subtracting as doubles before narrowing keeps small differences precise late in a long
  // session.
  return static_cast<float>(t.time - t.levelLoadTime);
}
int64_t Time::frameCount() { return Mutable().frameCount; }
bool Time::inFixedTimeStep() { return Mutable().inFixedTimeStep; }
