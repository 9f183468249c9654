#pragma once
// The subscriber list of one event class. The list is locked (re-entrantly)
// only while a subscription is added, searched for or removed, and while a
// publish drops dead subscriptions or rebuilds its list after a change;
// handlers run outside the lock, so they may subscribe, unsubscribe or
// publish on the same event, which counts from the next publish. A publish
// with nothing changed takes no lock: it reads the cached list of live
// subscriptions, which stays alive until no publish can be reading it.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "engine/threading/FunctionRef.h"
#include "foundation/events/EventSubscription.h"
#include "foundation/events/SubscriptionToken.h"
#include "foundation/events/ThreadOption.h"

namespace Vantor::Core::Events {

class EventBase {
 public:
  using SubscriptionList = std::vector<std::shared_ptr<Notification::IEventSubscription>>;

  virtual ~EventBase();
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  // By identity of the token object, not equality of identifiers.
  virtual void Unsubscribe(const SubscriptionToken& token);
  virtual bool Contains(const SubscriptionToken& token) const;

  // For code that knows the event class only at run time: subscribes a
  // handler that receives a pointer to the payload (null for an event
  // without one), and the payload's described type (null: none).
  virtual std::shared_ptr<SubscriptionToken> SubscribeUntyped(Notification::Delegate<void(const void*)> action,
                                                              Notification::ThreadOption threadOption,
                                                              bool keepSubscriberReferenceAlive) = 0;
  virtual const Reflect::TypeInfo* PayloadType() const = 0;

 protected:
  EventBase();

  virtual std::shared_ptr<SubscriptionToken> InternalSubscribe(
      std::shared_ptr<Notification::IEventSubscription> eventSubscription);
  // Calls the live subscribers newest first; a handler's failure ends the
  // publish and reaches the caller.
  virtual void InternalPublish(const Notification::ArgumentList& arguments);

  // Calls every live subscriber, newest first, without building anything
  // per subscriber: payload points at the payload (null without one), and
  // `fallback` runs the execution strategy of a subscription that cannot
  // take it directly. Subscribers found gone are dropped afterwards.
  void PublishToLive(const void* payload, FunctionRef<void(const Notification::ExecutionStrategy&)> fallback);

  // Read and change only while holding SubscriptionsLock(). Changing access
  // makes the next publish rebuild its list of subscribers.
  SubscriptionList& Subscriptions() {
    liveStale_.store(true, std::memory_order_release);
    return subscriptions_;
  }
  const SubscriptionList& Subscriptions() const { return subscriptions_; }
  std::recursive_mutex& SubscriptionsLock() const { return lock_; }

 private:
  // The subscriptions newest first, as the last change left them, for a
  // publish in progress (counted in publishing_); a change counts from the
  // next publish.
  const SubscriptionList& LiveSubscriptions();
  void Rebuild();
  void EndPublish();
  void Drop(const std::vector<const Notification::IEventSubscription*>& gone);

  mutable std::recursive_mutex lock_;
  SubscriptionList subscriptions_;
  // The current list (owned by liveOwner_, read without the lock), and the
  // lists it replaced while a publish was in progress, freed once none is.
  std::atomic<const SubscriptionList*> live_{nullptr};
  std::unique_ptr<const SubscriptionList> liveOwner_;
  std::vector<std::unique_ptr<const SubscriptionList>> retired_;
  std::atomic<bool> liveStale_{true};
  std::atomic<bool> anyRetired_{false};
  std::atomic<int> publishing_{0};
  // Tokens reach the event through this, so disposing one after the event
  // has gone does nothing.
  std::shared_ptr<char> alive_;
};

}  // namespace Vantor::Core::Events
