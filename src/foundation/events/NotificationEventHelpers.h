#pragma once
// The payload type of an event class, and the event classes by name, for
// code that meets an event only as a name in authored data:
//
//   REGISTER_NOTIFICATION_EVENT(GameOverEvent)   // in the event's .cpp
//   const EventClass* c = NotificationEventHelpers::FindEventClass("GameOverEvent");
//   EventBase& e = c->getEvent();                 // GlobalEventAggregator's instance
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/events/EventAggregator.h"
#include "foundation/events/NotificationEvent.h"

namespace Vantor::Core::Events {

struct EventClass {
  std::string fullName;  // namespaces joined by dots
  std::string name;
  const Reflect::TypeInfo* (*payloadType)();  // null result: no payload
  EventBase& (*getEvent)();
};

namespace detail {
template <class T>
struct IsNotificationEvent : std::false_type {};
template <class... P>
struct IsNotificationEvent<NotificationEvent<P...>> : std::true_type {};

template <class... P>
NotificationEvent<P...>* NotificationBase(NotificationEvent<P...>*);
void* NotificationBase(...);
}  // namespace detail

class NotificationEventHelpers {
 public:
  // The payload type of the NotificationEvent<P> an event class derives
  // from; null for an event without payload and for NotificationEvent<P>
  // itself (the class itself is not examined).
  template <class TEvent>
  static const Reflect::TypeInfo* FindPayloadType() {
    if constexpr (detail::IsNotificationEvent<TEvent>::value) {
      return nullptr;
    } else {
      using Base = std::remove_pointer_t<decltype(detail::NotificationBase(static_cast<TEvent*>(nullptr)))>;
      if constexpr (std::is_void_v<Base>)
        return nullptr;
      else
        return PayloadOf(static_cast<Base*>(nullptr));
    }
  }

  static void RegisterEventClass(EventClass eventClass);
  // By full name (or short name when it is unique).
  static const EventClass* FindEventClass(std::string_view name);
  static std::vector<const EventClass*> EventClasses();

  template <class TEvent>
  static EventClass Describe() {
    std::string fullName = Reflect::DemangledName(typeid(TEvent));
    std::string name = fullName.substr(fullName.rfind('.') + 1);
    return {fullName, name, [] { return FindPayloadType<TEvent>(); },
            []() -> EventBase& { return GlobalEventAggregator::GetEvent<TEvent>(); }};
  }

 private:
  static const Reflect::TypeInfo* PayloadOf(NotificationEvent<>*) { return nullptr; }
  template <class P>
  static const Reflect::TypeInfo* PayloadOf(NotificationEvent<P>*) {
    return &Reflect::TypeOf<P>();
  }
};

}  // namespace Vantor::Core::Events

#define REGISTER_NOTIFICATION_EVENT(T)                                                    \
  [[maybe_unused]] static const bool REFLECT_CONCAT(registeredEvent_, __COUNTER__) = [] { \
    ::Vantor::Core::Events::NotificationEventHelpers::RegisterEventClass(                 \
        ::Vantor::Core::Events::NotificationEventHelpers::Describe<T>());                 \
    return true;                                                                          \
  }();
