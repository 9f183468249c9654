#pragma once
// The city's queue of waiting routines: conditions enqueued here are
// released one per pass, oldest first, every `iterationTime` seconds of game
// time, so that work many routines want to start at once (construction,
// regrowth) is spread over frames. A pass that finds the component disabled
// ends the queue for good.
//
// A condition is queued as its shared turn, so a routine that ended before
// its turn came leaves nothing dangling behind.
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

// The flag a wait condition waits on; Activate ends the wait.
class ActivationTurn {
 public:
  void Activate() { activated_ = true; }
  bool activated() const { return activated_; }

 private:
  bool activated_ = false;
};

class WaitForActivationQueue : public Component {
 public:
  float iterationTime = 0.15f;

  // Appends a turn; it is released when every turn before it has been.
  void Enqueue(std::shared_ptr<ActivationTurn> turn) {
    if (turn) queue_.push_back(std::move(turn));
  }
  int Count() const { return static_cast<int>(queue_.size()); }

  static void DescribeType(Reflect::TypeBuilder<WaitForActivationQueue>& t) {
    t.Base<Component>();
    t.Field("iterationTime", &WaitForActivationQueue::iterationTime);
  }

 protected:
  void Start() override { StartRoutine(Release()); }

 private:
  Routine Release() {
    while (enabled()) {
      co_await WaitForSeconds(iterationTime);
      if (queue_.empty()) continue;
      std::shared_ptr<ActivationTurn> turn = std::move(queue_.front());
      queue_.pop_front();
      turn->Activate();
    }
  }

  std::deque<std::shared_ptr<ActivationTurn>> queue_;
};
