/*
 * Stores events by class type and makes each on first request.
 */
#include "foundation/events/EventAggregator.h"

namespace Vantor::Core::Events {

EventBase& EventAggregator::GetEvent(std::type_index type, const std::function<std::unique_ptr<EventBase>()>& make) {
  // Held during make() too, so make must not ask this aggregator for an event: the mutex is not
  // re-entrant.
  std::lock_guard lock(mutex_);
  auto it = events_.find(type);
  if (it == events_.end()) it = events_.emplace(type, make()).first;
  return *it->second;
}

}  // namespace Vantor::Core::Events

Vantor::Core::Events::IEventAggregator& GlobalEventAggregator::Aggregator() {
  static Vantor::Core::Events::EventAggregator aggregator;
  return aggregator;
}
