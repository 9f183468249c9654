#pragma once
// One subscriber of an event: its handler (and, with a payload, its filter)
// held through delegate references, and its token. The execution strategy
// is what a publish calls; there is none once the subscriber has gone, and
// the publish then drops the subscription.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "engine/reflect/TypeName.h"
#include "engine/threading/ThreadPool.h"
#include "foundation/events/DelegateReference.h"
#include "foundation/events/SubscriptionToken.h"

namespace Vantor::Core::Events::Notification {

// The arguments of one publish: empty, or the payload.
using ArgumentList = std::vector<std::any>;
using ExecutionStrategy = std::function<void(const ArgumentList&)>;

// What a publish's direct delivery to one subscription did.
enum class Delivery { Delivered, Gone, Unsupported };

class IEventSubscription : public std::enable_shared_from_this<IEventSubscription> {
 public:
  virtual ~IEventSubscription() = default;
  virtual std::shared_ptr<SubscriptionToken> Token() const = 0;
  virtual void SetToken(std::shared_ptr<SubscriptionToken> token) = 0;
  // Empty when the subscriber is gone.
  virtual ExecutionStrategy GetExecutionStrategy() const = 0;
  // Calls the handler with the payload (null for an event without one) as
  // the execution strategy would, but builds nothing on the way: what a
  // publish uses. A subscription that cannot says Unsupported, and the
  // publish then goes through its execution strategy.
  virtual Delivery Deliver(const void* payload) const {
    (void)payload;
    return Delivery::Unsupported;
  }
};

// Without a payload: EventSubscription<>; with one: EventSubscription<P>.
template <class... TPayload>
class EventSubscription : public IEventSubscription {
  static_assert(sizeof...(TPayload) <= 1, "an event has at most one payload");

 public:
  using Action = Delegate<void(TPayload...)>;
  using Predicate = Delegate<bool(TPayload...)>;
  using ActionReference = std::shared_ptr<const IDelegateReference<void(TPayload...)>>;
  using FilterReference = std::shared_ptr<const IDelegateReference<bool(TPayload...)>>;

  explicit EventSubscription(ActionReference actionReference) requires(sizeof...(TPayload) == 0)
      : actionReference_(Checked(std::move(actionReference), "actionReference")),
        ownAction_(dynamic_cast<const DelegateReference<void(TPayload...)>*>(actionReference_.get())) {}
  EventSubscription(ActionReference actionReference, FilterReference filterReference) requires(sizeof...(TPayload) == 1)
      : actionReference_(Checked(std::move(actionReference), "actionReference")),
        filterReference_(Checked(std::move(filterReference), "filterReference")),
        ownAction_(dynamic_cast<const DelegateReference<void(TPayload...)>*>(actionReference_.get())),
        filtered_(filterReference_ != AcceptAll()) {}

  std::shared_ptr<SubscriptionToken> Token() const override { return token_; }
  void SetToken(std::shared_ptr<SubscriptionToken> token) override { token_ = std::move(token); }

  // The live handler, or an absent one.
  Action LiveAction() const { return actionReference_->Target(); }

  ExecutionStrategy GetExecutionStrategy() const override {
    Action action = actionReference_->Target();
    if (!action) return {};
    auto self = std::static_pointer_cast<const EventSubscription>(shared_from_this());
    if constexpr (sizeof...(TPayload) == 0) {
      return [self, action](const ArgumentList&) { self->InvokeAction(action); };
    } else {
      Predicate filter = filterReference_->Target();
      if (!filter) return {};
      return [self, action, filter](const ArgumentList& arguments) {
        using P = std::tuple_element_t<0, std::tuple<TPayload...>>;
        P argument = !arguments.empty() && arguments.front().has_value() ? std::any_cast<P>(arguments.front()) : P{};
        if (filter(argument)) self->InvokeAction(action, argument);
      };
    }
  }

  Delivery Deliver(const void* payload) const override {
    // Our own kind of reference hands out its handler in place: no copy to
    // make room for (a Delegate is large, and clearing room for one on
    // every delivery cost more than the call itself).
    if (ownAction_) return DeliverTo(ownAction_->LiveInPlace(), payload);
    std::optional<Action> actionCopy;
    return DeliverTo(actionReference_->Live(actionCopy), payload);
  }

  // One filter that accepts every payload, shared and held strongly.
  static const FilterReference& AcceptAll() requires(sizeof...(TPayload) == 1) {
    static const FilterReference acceptAll =
        std::make_shared<const DelegateReference<bool(TPayload...)>>(Predicate([](TPayload...) { return true; }), true);
    return acceptAll;
  }

  // Calls the handler at once, on this thread.
  virtual void InvokeAction(const Action& action, TPayload... argument) const {
    if (!action) throw ArgumentNullError("action");
    action(argument...);
  }

 private:
  Delivery DeliverTo(const Action* action, const void* payload) const {
    if (!action) return Delivery::Gone;
    if constexpr (sizeof...(TPayload) == 0) {
      (void)payload;
      if (InvokesInPlace())
        (*action)();
      else
        InvokeAction(*action);
    } else {
      using P = std::tuple_element_t<0, std::tuple<TPayload...>>;
      const P& argument = *static_cast<const P*>(payload);
      if (filtered_) {
        std::optional<Predicate> filterCopy;
        const Predicate* filter = filterReference_->Live(filterCopy);
        if (!filter) return Delivery::Gone;
        if (!(*filter)(argument)) return Delivery::Delivered;
      }
      if (InvokesInPlace())
        (*action)(argument);
      else
        InvokeAction(*action, argument);
    }
    return Delivery::Delivered;
  }

  template <class Reference>
  static Reference Checked(Reference reference, const char* paramName) {
    if (!reference) throw ArgumentNullError(paramName);
    if (!reference->Target()) {
      using Expected = typename std::remove_cvref_t<decltype(reference->Target())>;
      throw ArgumentError(
          "The Target of the IDelegateReference should be of type " + ::Reflect::DemangledName(typeid(Expected)) + ".",
          paramName);
    }
    return reference;
  }

  ActionReference actionReference_;
  FilterReference filterReference_;
  // Whether InvokeAction is this class's own (a plain call), learnt on the
  // first delivery so that later ones skip the virtual call.
  bool InvokesInPlace() const {
    int8_t known = inPlace_.load(std::memory_order_relaxed);
    if (known < 0) {
      known = typeid(*this) == typeid(EventSubscription) ? 1 : 0;
      inPlace_.store(known, std::memory_order_relaxed);
    }
    return known == 1;
  }

  // The action reference when it is our own (final) kind, which a publish
  // then asks directly, without a virtual call.
  const DelegateReference<void(TPayload...)>* ownAction_ = nullptr;
  // Whether the filter is a real one (not the shared accept-all), known
  // once rather than asked of a function-local static per delivery.
  bool filtered_ = false;
  mutable std::atomic<int8_t> inPlace_{-1};
  std::shared_ptr<SubscriptionToken> token_;
};

// Hands each call to the engine thread pool and returns at once; the filter
// has already run on the publishing thread.
template <class... TPayload>
class BackgroundEventSubscription : public EventSubscription<TPayload...> {
 public:
  using EventSubscription<TPayload...>::EventSubscription;
  using typename EventSubscription<TPayload...>::Action;

  void InvokeAction(const Action& action, TPayload... argument) const override {
    if (!action) throw ArgumentNullError("action");
    ThreadPool::Shared().Submit([action, argument...] { action(argument...); });
  }
};

}  // namespace Vantor::Core::Events::Notification
