#pragma once
// Spreads city collapses over time. A routine that wants its turn makes a
// WaitForActivation token of the scene's queue and waits on it; the queue
// releases the oldest token every `iterationTime` seconds while it is
// enabled. Its routine ends the first time it finds the queue disabled and
// is not started again, so tokens still waiting then wait for good. A token
// made without a queue is released at once.
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/RunTimeState.h"

namespace City {

class WaitForActivationQueue;

class WaitForActivation : public CustomYieldInstruction {
 public:
  // Enqueues itself with `queue`; with none it starts activated.
  static std::shared_ptr<WaitForActivation> Make(WaitForActivationQueue* queue);
  bool keepWaiting() const override { return !activated_; }
  bool IsActivated() const { return activated_; }
  void Activate() { activated_ = true; }

 private:
  bool activated_ = false;
};

class WaitForActivationQueue : public Component {
 public:
  float iterationTime = 0.15f;

  void Enqueue(std::shared_ptr<WaitForActivation> item);
  size_t Count() const { return activationQueue_->size(); }

  static void DescribeType(Reflect::TypeBuilder<WaitForActivationQueue>& t);

 protected:
  void Awake() override;

 private:
  Routine QueueSequence();
  RunTimeState<std::deque<std::shared_ptr<WaitForActivation>>> activationQueue_;
};

}  // namespace City
