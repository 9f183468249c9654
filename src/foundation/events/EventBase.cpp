/*
 * Keeps subscriptions oldest first in a locked list and publishes them newest first in one of two
 * ways. InternalPublish collects execution strategies under the lock and runs them after it.
 * PublishToLive walks a cached reversed copy without locking; each change marks that copy stale,
 * and the next such publish rebuilds it. The count of running publishes decides when a replaced
 * copy can be freed.
 */
#include "foundation/events/EventBase.h"

#include <algorithm>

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
  // The token is set before the subscription is listed, because Unsubscribe and Contains find it
  // by that token.
  eventSubscription->SetToken(token);
  std::lock_guard lock(lock_);
  subscriptions_.push_back(std::move(eventSubscription));
  liveStale_ = true;
  return token;
}

void EventBase::InternalPublish(const Notification::ArgumentList& arguments) {
  std::vector<Notification::ExecutionStrategy> snapshot;
  {
    std::lock_guard lock(lock_);
    snapshot.reserve(subscriptions_.size());
    // Walking backwards gives newest first, and erasing at i shifts only entries already visited.
    for (size_t i = subscriptions_.size(); i-- > 0;) {
      Notification::ExecutionStrategy strategy = subscriptions_[i]->GetExecutionStrategy();
      if (strategy)
        snapshot.push_back(std::move(strategy));
      else
        subscriptions_.erase(subscriptions_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    liveStale_ = true;
  }
  for (const auto& strategy : snapshot) strategy(arguments);
}

void EventBase::Rebuild() {
  std::lock_guard lock(lock_);
  if (!liveStale_.load(std::memory_order_relaxed) && live_.load()) return;  // another publish rebuilt it
  auto fresh = std::make_unique<const SubscriptionList>(subscriptions_.rbegin(), subscriptions_.rend());
  // PublishToLive raises publishing_ before it loads live_, and here live_ is stored before
  // publishing_ is read. With sequentially consistent order, a publish missing from the count must
  // see the new list.
  live_.store(fresh.get());
  // A publish that started before the store may still read the lists it
  // replaced; when this one is the only publish, none can.
  if (publishing_.load() == 1) {
    retired_.clear();
    anyRetired_.store(false, std::memory_order_relaxed);
  } else if (liveOwner_) {
    retired_.push_back(std::move(liveOwner_));
    anyRetired_.store(true, std::memory_order_relaxed);
  }
  // If the old list was not retired above, this assignment frees it.
  liveOwner_ = std::move(fresh);
  liveStale_.store(false, std::memory_order_release);
}

const EventBase::SubscriptionList& EventBase::LiveSubscriptions() {
  if (liveStale_.load(std::memory_order_acquire)) Rebuild();
  return *live_.load();
}

void EventBase::EndPublish() {
  // The count is read again under the lock because another publish may have started and replaced a
  // list since it reached 0.
  if (publishing_.fetch_sub(1) == 1 && anyRetired_.load(std::memory_order_relaxed)) {
    std::lock_guard lock(lock_);
    // Publishes that start now read the current list, never a retired one.
    if (publishing_.load() == 0) {
      retired_.clear();
      anyRetired_.store(false, std::memory_order_relaxed);
    }
  }
}

void EventBase::PublishToLive(const void* payload, FunctionRef<void(const Notification::ExecutionStrategy&)> fallback) {
  using Notification::Delivery;
  publishing_.fetch_add(1);
  // A destructor lowers the count even when a handler throws; otherwise it would never return to 0
  // and retired lists would pile up.
  struct Ending {
    EventBase* event;
    ~Ending() { event->EndPublish(); }
  } ending{this};
  const SubscriptionList& live = LiveSubscriptions();
  // Plain pointers suffice, as the list being walked shares ownership of the subscriptions until
  // this publish ends.
  std::vector<const Notification::IEventSubscription*> gone;  // allocates only when someone has gone
  for (const auto& s : live) {
    switch (s->Deliver(payload)) {
      case Delivery::Delivered: break;
      case Delivery::Gone: gone.push_back(s.get()); break;
      case Delivery::Unsupported:
        if (Notification::ExecutionStrategy strategy = s->GetExecutionStrategy())
          fallback(strategy);
        else
          gone.push_back(s.get());
        break;
    }
  }
  if (!gone.empty()) Drop(gone);
}

void EventBase::Drop(const std::vector<const Notification::IEventSubscription*>& gone) {
  std::lock_guard lock(lock_);
  // Matching by address makes this harmless for a subscription that a handler has already removed.
  std::erase_if(subscriptions_,
                [&](const auto& s) { return std::find(gone.begin(), gone.end(), s.get()) != gone.end(); });
  liveStale_ = true;
}

void EventBase::Unsubscribe(const SubscriptionToken& token) {
  std::lock_guard lock(lock_);
  // A token that is not listed, such as one unsubscribed before, changes nothing and leaves the
  // cached list valid.
  for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it)
    if ((*it)->Token().get() == &token) {
      subscriptions_.erase(it);
      liveStale_ = true;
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
