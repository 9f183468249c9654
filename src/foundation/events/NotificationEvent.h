/*
 * Turns handlers into subscriptions and payloads into calls, one template serving events with and
 * without a payload. Subscribe wraps the handler, and the filter if there is one, in delegate
 * references, picks the subscription class from the thread option and hands it to
 * InternalSubscribe, whose token goes back to the caller. Publish gives PublishToLive both the
 * payload's address for direct delivery and a fallback that runs an execution strategy.
 * Unsubscribe and Contains search the same list under SubscriptionsLock by comparing live
 * handlers. SubscribeUntyped and PayloadType serve callers that hold the event only as an
 * EventBase.
 */
#pragma once
// A typed application event: NotificationEvent<> carries nothing,
// NotificationEvent<P> one payload. Subscribers are held weakly unless they
// ask otherwise, and are called newest first, on the publishing thread
// unless they asked for a pool thread:
//
//   auto& ev = GlobalEventAggregator::GetEvent<GameOverEvent>();
//   ev.Subscribe({this, &GameTimer::OnGameOver});     // when enabled
//   ev.Unsubscribe({this, &GameTimer::OnGameOver});   // when disabled
//   ev.Publish(GameEndType::Win);
#include <memory>
#include <tuple>
#include <type_traits>

#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/EventBase.h"

namespace Vantor::Core::Events {

namespace detail {
// PayloadType asserts this, so a payload type without reflection data stops the build with a
// readable message.
template <class T>
concept DescribedValue = std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || Reflect::HasEnumDescription<T> ||
    Reflect::detail::HasStaticDescribe<T> || Reflect::detail::HasFreeDescribe<T>;
}

template <class... TPayload>
class NotificationEvent : public EventBase {
  static_assert(sizeof...(TPayload) <= 1, "an event has at most one payload");

 public:
  using Action = Notification::Delegate<void(TPayload...)>;
  using Predicate = Notification::Delegate<bool(TPayload...)>;
  using ThreadOption = Notification::ThreadOption;

  using EventBase::Contains;
  using EventBase::Unsubscribe;

  std::shared_ptr<SubscriptionToken> Subscribe(Action action, ThreadOption threadOption = ThreadOption::PublisherThread,
                                               bool keepSubscriberReferenceAlive = false) {
    if constexpr (sizeof...(TPayload) == 0) {
      // The subscription's constructor throws ArgumentError when this reference yields no handler,
      // so an absent handler never reaches InternalSubscribe.
      auto actionReference =
          std::make_shared<Notification::DelegateReference<void()>>(std::move(action), keepSubscriberReferenceAlive);
      if (threadOption == ThreadOption::BackgroundThread)
        return InternalSubscribe(std::make_shared<Notification::BackgroundEventSubscription<>>(actionReference));
      return InternalSubscribe(std::make_shared<Notification::EventSubscription<>>(actionReference));
    } else {
      return Subscribe(std::move(action), threadOption, keepSubscriberReferenceAlive, Predicate{});
    }
  }
  // An absent filter accepts every payload.
  std::shared_ptr<SubscriptionToken> Subscribe(Action action, ThreadOption threadOption,
                                               bool keepSubscriberReferenceAlive,
                                               Predicate filter) requires(sizeof...(TPayload) == 1) {
    auto actionReference = std::make_shared<Notification::DelegateReference<void(TPayload...)>>(
        std::move(action), keepSubscriberReferenceAlive);
    // The fallback has to be the shared AcceptAll object itself: EventSubscription compares
    // pointers with it to decide whether a direct delivery runs a filter at all. A filter is held
    // the same way as the handler, and once its target has gone the whole subscription counts as
    // gone.
    std::shared_ptr<const Notification::IDelegateReference<bool(TPayload...)>> filterReference =
        filter ? std::make_shared<Notification::DelegateReference<bool(TPayload...)>>(std::move(filter),
                                                                                      keepSubscriberReferenceAlive)
               : AcceptAll();
    if (threadOption == ThreadOption::BackgroundThread)
      return InternalSubscribe(
          std::make_shared<Notification::BackgroundEventSubscription<TPayload...>>(actionReference, filterReference));
    return InternalSubscribe(
        std::make_shared<Notification::EventSubscription<TPayload...>>(actionReference, filterReference));
  }

  // Calls the live subscribers newest first; a handler's failure ends the
  // publish and reaches the caller. Allocates nothing for the event's own
  // kind of subscription.
  virtual void Publish(TPayload... payload) {
    if constexpr (sizeof...(TPayload) == 0) {
      PublishToLive(nullptr, [](const Notification::ExecutionStrategy& strategy) { strategy({}); });
    } else {
      // The address is that of Publish's own parameter, so it is valid only until Publish returns;
      // a background subscription copies the value before queueing its call. The payload is boxed
      // into std::any only if the fallback runs, afresh for each strategy.
      PublishToLive(&payload..., [&](const Notification::ExecutionStrategy& strategy) {
        strategy(Notification::ArgumentList{std::any(payload)...});
      });
    }
  }

  // Removes the oldest live subscription of this handler (same target
  // object and method); a gone subscriber never matches.
  virtual void Unsubscribe(const Action& action) {
    std::lock_guard lock(SubscriptionsLock());
    auto& list = Subscriptions();
    for (auto it = list.begin(); it != list.end(); ++it)
      if (Matches(**it, action)) {
        // The erase invalidates the iterator, so the search ends here. With A, B, A in the list,
        // removing A leaves B, A, and A is still called once per publish.
        list.erase(it);
        return;
      }
  }
  // A subscriber that has gone counts as absent even while its subscription is still in the list.
  virtual bool Contains(const Action& action) const {
    std::lock_guard lock(SubscriptionsLock());
    for (const auto& s : Subscriptions())
      if (Matches(*s, action)) return true;
    return false;
  }

  std::shared_ptr<SubscriptionToken> SubscribeUntyped(Notification::Delegate<void(const void*)> action,
                                                      ThreadOption threadOption,
                                                      bool keepSubscriberReferenceAlive) override {
    if (!action) throw ArgumentNullError("delegate");
    // Adapts the untyped handler to the typed signature. It receives null for an event without a
    // payload, otherwise the address of this lambda's own copy, which dies when the call returns;
    // a handler that needs the payload later must copy it.
    Action typed = action.template Rebind<void, TPayload...>([](const auto& call, TPayload... payload) {
      if constexpr (sizeof...(TPayload) == 0)
        call(nullptr);
      else
        call(static_cast<const void*>(&payload)...);
    });
    return Subscribe(std::move(typed), threadOption, keepSubscriberReferenceAlive);
  }
  const Reflect::TypeInfo* PayloadType() const override {
    if constexpr (sizeof...(TPayload) == 0) {
      return nullptr;
    } else {
      using P = std::tuple_element_t<0, std::tuple<TPayload...>>;
      static_assert(detail::DescribedValue<P>, "the payload type needs a description (REFLECT_ENUM or DescribeType)");
      return &Reflect::TypeOf<P>();
    }
  }

 protected:
  NotificationEvent() = default;

 private:
  static bool Matches(const Notification::IEventSubscription& s, const Action& action) {
    // Background subscriptions derive from this type, so they match as well.
    auto* typed = dynamic_cast<const Notification::EventSubscription<TPayload...>*>(&s);
    if (!typed) return false;
    Action live = typed->LiveAction();
    // Testing live first keeps an absent action from ever matching a subscriber that has gone.
    return live && live == action;
  }
  // One accept-all filter per payload type, held strongly (and never called).
  static std::shared_ptr<const Notification::IDelegateReference<bool(TPayload...)>> AcceptAll() {
    return Notification::EventSubscription<TPayload...>::AcceptAll();
  }
};

}  // namespace Vantor::Core::Events
