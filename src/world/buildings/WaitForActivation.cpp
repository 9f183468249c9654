/*
 * Hands out tokens and releases them first in, first out, one per interval, from a single routine
 * started at Awake.
 */
#include "world/buildings/WaitForActivation.h"

namespace City {

std::shared_ptr<WaitForActivation> WaitForActivation::Make(WaitForActivationQueue* queue) {
  auto token = std::make_shared<WaitForActivation>();
  if (queue)
    queue->Enqueue(token);
  else
    token->Activate();
  return token;
}

void WaitForActivationQueue::Enqueue(std::shared_ptr<WaitForActivation> item) {
  // Null is dropped here because QueueSequence calls Activate on each entry unchecked.
  if (item) activationQueue_->push_back(std::move(item));
}

void WaitForActivationQueue::Awake() { StartRoutine(QueueSequence()); }

Routine WaitForActivationQueue::QueueSequence() {
  while (enabled()) {
    // The wait comes before the look at the queue, so even a token added to an empty queue is held
    // until the current interval ends.
    co_await WaitForSeconds(iterationTime);
    if (!activationQueue_->empty()) {
      auto token = std::move(activationQueue_->front());
      activationQueue_->pop_front();
      token->Activate();
    }
  }
}

void WaitForActivationQueue::DescribeType(Reflect::TypeBuilder<WaitForActivationQueue>& t) {
  t.Base<Component>();
  t.FullName("City.WaitForActivationQueue");
  t.Field("iterationTime", &WaitForActivationQueue::iterationTime);
}

}  // namespace City

REGISTER_TYPE(City::WaitForActivationQueue)
