#pragma once
// Whether one key or button is down, with the real time it last went down,
// announcing each change. Setting the value it already has does nothing.
#include "engine/core/Event.h"
#include "engine/core/Time.h"

class PressState {
 public:
  explicit PressState(bool value = false) : value_(value) {}

  Event<PressState&> OnValueChanged;
  float lastPressTime = 0.0f;  // real time since start-up

  bool Value() const { return value_; }
  void SetValue(bool value) {
    if (value == value_) return;
    value_ = value;
    if (value) lastPressTime = Time::realtimeSinceStartup();
    OnValueChanged.Invoke(*this);
  }
  // Without telling anyone, as when watching starts on a button already held.
  void SetSilently(bool value) { value_ = value; }
  float TimeSinceLastPress() const { return Time::realtimeSinceStartup() - lastPressTime; }

 private:
  bool value_;
};
