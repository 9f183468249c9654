#pragma once
// One subscriber of an event: its handler (and, with a payload, its filter)
// held through delegate references, and its token. The execution strategy
// is what a publish calls; there is none once the subscriber has gone, and
// the publish then drops the subscription.
#include <any>
#include <functional>
#include <memory>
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

class IEventSubscription : public std::enable_shared_from_this<IEventSubscription> {
 public:
  virtual ~IEventSubscription() = default;
  virtual std::shared_ptr<SubscriptionToken> Token() const = 0;
  virtual void SetToken(std::shared_ptr<SubscriptionToken> token) = 0;
  // Empty when the subscriber is gone.
  virtual ExecutionStrategy GetExecutionStrategy() const = 0;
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
      : actionReference_(Checked(std::move(actionReference), "actionReference")) {}
  EventSubscription(ActionReference actionReference, FilterReference filterReference) requires(sizeof...(TPayload) == 1)
      : actionReference_(Checked(std::move(actionReference), "actionReference")),
        filterReference_(Checked(std::move(filterReference), "filterReference")) {}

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

  // Calls the handler at once, on this thread.
  virtual void InvokeAction(const Action& action, TPayload... argument) const {
    if (!action) throw ArgumentNullError("action");
    action(argument...);
  }

 private:
  template <class Reference>
  static Reference Checked(Reference reference, const char* paramName) {
    if (!reference) throw ArgumentNullError(paramName);
    if (!reference->Target()) {
      using Expected = typename std::remove_cvref_t<decltype(reference->Target())>;
      throw ArgumentError("The Target of the IDelegateReference should be of type " +
                              ::Reflect::DemangledName(typeid(Expected)) + ".",
                          paramName);
    }
    return reference;
  }

  ActionReference actionReference_;
  FilterReference filterReference_;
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
