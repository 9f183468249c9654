#pragma once
// The level countdown as the megastructures see it: its state (by number,
// as the timer's tween state: Disabled 0 once the time has run out or the
// timer was stopped, Waiting 1 during its start delay, Tweening 2 while it
// counts), the time left and the start delay. The countdown itself lives
// with the game state and objectives.
#include "engine/core/Event.h"

class ILevelTimer {
 public:
  static constexpr int Disabled = 0;

  virtual ~ILevelTimer() = default;
  virtual int State() const = 0;
  // Seconds left, 0 to the level's duration.
  virtual float RemainingTime() const = 0;
  virtual float StartDelay() const = 0;
  // Raised with the new state on every change of state.
  Event<int> OnStateChanged;
};
