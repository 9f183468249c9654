#pragma once
// Hands out the one instance of each event class, made on first request and
// kept (never replaced) for the life of the aggregator.
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "foundation/events/EventBase.h"

namespace Vantor::Core::Events {

class IEventAggregator {
 public:
  virtual ~IEventAggregator() = default;

  template <class TEventType>
  TEventType& GetEvent() {
    static_assert(std::is_base_of_v<EventBase, TEventType>, "GetEvent needs an event class");
    static_assert(std::is_default_constructible_v<TEventType>, "an event class needs a constructor without arguments");
    return static_cast<TEventType&>(GetEvent(typeid(TEventType), [] { return std::make_unique<TEventType>(); }));
  }

  // The instance stored for `type`, made with `make` when there is none.
  virtual EventBase& GetEvent(std::type_index type, const std::function<std::unique_ptr<EventBase>()>& make) = 0;
};

class EventAggregator final : public IEventAggregator {
 public:
  using IEventAggregator::GetEvent;
  EventBase& GetEvent(std::type_index type, const std::function<std::unique_ptr<EventBase>()>& make) override;

 private:
  std::mutex mutex_;  // the game asks on its main thread only; this costs little and makes that safe to break
  std::unordered_map<std::type_index, std::unique_ptr<EventBase>> events_;
};

}  // namespace Vantor::Core::Events

// The process-wide aggregator: the one place publishers and subscribers of
// an application event meet, across scenes.
class GlobalEventAggregator {
 public:
  GlobalEventAggregator() = delete;

  template <class TEventType>
  static TEventType& GetEvent() {
    return Aggregator().GetEvent<TEventType>();
  }

 private:
  static Vantor::Core::Events::IEventAggregator& Aggregator();
};
