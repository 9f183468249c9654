/*
 * Runs one delay at a time: Start or OnEnable calls Invoke when the mode selects it, Invoke
 * replaces any pending routine, and Delay waits on the chosen clock before raising the trigger.
 */
#include "foundation/events/TriggerEventOnDelay.h"

void TriggerEventOnDelay::Start() {
  if (mode == Mode::AtStart) Invoke();
}

void TriggerEventOnDelay::OnEnable() {
  if (mode == Mode::WhenEnabled) Invoke();
}

void TriggerEventOnDelay::Invoke() {
  // Without this, a 3 second delay invoked at 0 s and again at 1 s would fire at both 3 s and 4 s
  // instead of only at 4 s.
  Reset();
  sequenceHandle = StartRoutine(Delay());
}

void TriggerEventOnDelay::Reset() {
  if (!sequenceHandle.IsValid()) return;
  StopRoutine(sequenceHandle);
  sequenceHandle = {};
}

Routine TriggerEventOnDelay::Delay() {
  if (ignoreTimeScale)
    co_await WaitForSecondsRealtime(delay);
  else
    co_await WaitForSeconds(delay);
  trigger.Invoke();
}

void TriggerEventOnDelay::DescribeType(Reflect::TypeBuilder<TriggerEventOnDelay>& t) {
  t.Base<Component>();
  t.Field("mode", &TriggerEventOnDelay::mode);
  t.Field("delay", &TriggerEventOnDelay::delay);
  t.Field("ignoreTimeScale", &TriggerEventOnDelay::ignoreTimeScale);
  t.Field("trigger", &TriggerEventOnDelay::trigger, Reflect::Access::Private);
  t.Method("Invoke", &TriggerEventOnDelay::Invoke);
  t.Method("Reset", &TriggerEventOnDelay::Reset);
}

REGISTER_TYPE(TriggerEventOnDelay)
