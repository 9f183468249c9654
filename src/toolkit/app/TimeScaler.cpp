/*
 * Writes the engine's time scale directly when it differs from the requested one, or flips the
 * pause through TimeHelper. An unpause restores TimeHelper's remembered scale, not `rate`.
 */
#include "toolkit/app/TimeScaler.h"

#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/app/TimeHelper.h"

void TimeScaler::SetTimeScale(float scale) {
  if (Time::timeScale() != scale) Time::SetTimeScale(scale);
}

void TimeScaler::TogglePause() { TimeHelper::SetPaused(!TimeHelper::Paused()); }

void TimeScaler::OnValidate() { SetTimeScale(rate); }

void TimeScaler::DescribeType(Reflect::TypeBuilder<TimeScaler>& t) {
  t.Base<Component>();
  t.Field("rate", &TimeScaler::rate);
  t.Method("SetTimeScale", &TimeScaler::SetTimeScale);
  t.Method("TogglePause", &TimeScaler::TogglePause);
}

REGISTER_TYPE(TimeScaler)
