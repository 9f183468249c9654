#pragma once
// Conditions that resumable routines wait on: a turn in the city's
// activation queue (or an explicit Activate), a timeline player reaching a
// play state, and a time of the local clock. The engine polls them once a
// frame.
#include <memory>

#include "engine/animation/PlayableDirector.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "world/records/WaitForActivationQueue.h"

class WaitForActivation : public CustomYieldInstruction {
 public:
  // With a queue the condition waits for its turn there; without one it
  // starts activated, so the routine goes on at the next poll.
  explicit WaitForActivation(WaitForActivationQueue* queue = nullptr) : turn_(std::make_shared<ActivationTurn>()) {
    if (queue)
      queue->Enqueue(turn_);
    else
      turn_->Activate();
  }
  void Activate() { turn_->Activate(); }
  bool activated() const { return turn_->activated(); }
  bool keepWaiting() const override { return !turn_->activated(); }

 private:
  std::shared_ptr<ActivationTurn> turn_;
};

// A player that is gone ends the wait rather than holding the routine for
// ever.
class WaitForDirectorState : public CustomYieldInstruction {
 public:
  WaitForDirectorState(PlayableDirector* player, PlayableDirector::PlayState state)
      : playableDirector(player), targetState(state) {}
  bool keepWaiting() const override {
    const PlayableDirector* d = playableDirector.Get();
    return d && d->state() != targetState;
  }

  Handle<PlayableDirector> playableDirector;
  PlayableDirector::PlayState targetState;
};

class WaitForDateTime : public CustomYieldInstruction {
 public:
  explicit WaitForDateTime(DateTime time) : targetTime(time) {}
  bool keepWaiting() const override { return DateTime::Now() < targetTime; }

  DateTime targetTime;
};
