#include "foundation/events/EventBase.h"

namespace Vantor::Core::Events {

EventBase::EventBase() : alive_(std::make_shared<char>()) {}

EventBase::~EventBase() = default;

std::shared_ptr<SubscriptionToken> EventBase::InternalSubscribe(
    std::shared_ptr<Notification::IEventSubscription> eventSubscription) {
  if (!eventSubscription) throw ArgumentNullError("eventSubscription");
  std::weak_ptr<char> alive = alive_;
  auto token = std::make_shared<SubscriptionToken>([this, alive](SubscriptionToken& t) {
    if (alive.lock()) Unsubscribe(t);
  });
  eventSubscription->SetToken(token);
  std::lock_guard lock(lock_);
  subscriptions_.push_back(std::move(eventSubscription));
  return token;
}

void EventBase::InternalPublish(const Notification::ArgumentList& arguments) {
  std::vector<Notification::ExecutionStrategy> snapshot;
  {
    std::lock_guard lock(lock_);
    snapshot.reserve(subscriptions_.size());
    for (size_t i = subscriptions_.size(); i-- > 0;) {
      Notification::ExecutionStrategy strategy = subscriptions_[i]->GetExecutionStrategy();
      if (strategy)
        snapshot.push_back(std::move(strategy));
      else
        subscriptions_.erase(subscriptions_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const auto& strategy : snapshot) strategy(arguments);
}

void EventBase::Unsubscribe(const SubscriptionToken& token) {
  std::lock_guard lock(lock_);
  for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it)
    if ((*it)->Token().get() == &token) {
      subscriptions_.erase(it);
      return;
    }
}

bool EventBase::Contains(const SubscriptionToken& token) const {
  std::lock_guard lock(lock_);
  for (const auto& s : subscriptions_)
    if (s->Token().get() == &token) return true;
  return false;
}

}  // namespace Vantor::Core::Events
