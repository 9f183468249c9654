#pragma once
// A multicast event: listeners are called in the order they were added, from
// a snapshot of the list, so listeners added or removed while it is being
// raised count from the next raise. The list is replaced atomically and
// raising takes no lock. An exception from a listener reaches the raiser and
// the remaining listeners are skipped.
//
// Copying an event gives an empty one: listeners belong to an instance and
// are never copied with it (templates copy fields, not listeners).
//
// A member handler of an engine object (a component or game object) is
// dropped once that object is destroyed, never called: objects die at the
// end of a frame whether or not they unsubscribed.
//
// Events of hundreds of argument lists exist; all the list keeping is done
// once, out of line, by EventList, so that each Event<...> costs the compiler
// only its typed call.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

using EventToken = uint64_t;

namespace detail {
EventToken NextEventToken();

// A member handler's identity: the bytes of its member pointer.
struct EventMethodId {
  unsigned char bytes[2 * sizeof(void*)] = {};
  bool operator==(const EventMethodId& o) const {
    for (size_t i = 0; i < sizeof bytes; ++i)
      if (bytes[i] != o.bytes[i]) return false;
    return true;
  }
};
template <class M>
EventMethodId EventMethodKey(M method) {
  static_assert(sizeof(M) <= sizeof(EventMethodId::bytes));
  EventMethodId id;
  __builtin_memcpy(id.bytes, &method, sizeof(M));
  return id;
}

// The engine object behind a handler's target, if any; interfaces
// implemented by components count too.
template <class C>
ObjectId EventOwnerOf(C* object) {
  if constexpr (std::is_base_of_v<Object, C>) {
    return object ? static_cast<const Object*>(object)->id() : ObjectId{};
  } else if constexpr (std::is_polymorphic_v<C>) {
    const auto* o = dynamic_cast<const Object*>(object);
    return o ? o->id() : ObjectId{};
  } else {
    return ObjectId{};
  }
}

// One listener; each Event<...> derives its own with the typed function.
struct EventListener {
  virtual ~EventListener() = default;
  EventToken token = 0;
  const void* object = nullptr;  // the target of a member handler
  EventMethodId method;
  ObjectId owner;  // the engine object of a member handler, if it is one
};

// The listener list behind every event.
class EventList {
 public:
  EventList() = default;
  EventList(const EventList&) : EventList() {}
  EventList& operator=(const EventList&) { return *this; }

  EventToken Add(std::unique_ptr<EventListener> listener, const void* object, EventMethodId method, ObjectId owner);
  bool Remove(EventToken token);
  bool Remove(const void* object, const EventMethodId& method);  // the last one added
  bool Contains(const void* object, const EventMethodId& method) const;
  bool Contains(EventToken token) const;
  void Clear() { list_.store(nullptr); }
  size_t Count() const;
  bool SameListeners(const EventList& other) const;
  size_t ListenersHash() const;
  // Calls call(listener, context) for each live listener of a snapshot, in
  // order, then drops the dead ones (unless a listener threw).
  void ForEachLive(void (*call)(const EventListener&, void* context), void* context) const;

 private:
  using List = std::vector<std::shared_ptr<const EventListener>>;
  // Const so that raising may drop the handlers of destroyed objects.
  template <class F>
  bool Modify(F&& change) const;

  mutable std::atomic<std::shared_ptr<const List>> list_;
};
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  // Returns a token for Remove.
  EventToken Add(Function fn) { return list_.Add(Wrap(std::move(fn)), nullptr, {}, {}); }
  // A member handler; it can later be removed by the same (object, method).
  template <class C>
  EventToken Add(C* object, void (C::*method)(Args...)) {
    return list_.Add(Wrap([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); }),
                     static_cast<const void*>(object), detail::EventMethodKey(method), detail::EventOwnerOf(object));
  }
  template <class C>
  EventToken Add(C* object, void (C::*method)(Args...) const) {
    return list_.Add(Wrap([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); }),
                     static_cast<const void*>(object), detail::EventMethodKey(method), detail::EventOwnerOf(object));
  }

  // Removes the entry with this token; false when none.
  bool Remove(EventToken token) { return list_.Remove(token); }
  // Removes the last entry added for this (object, method), as delegates do.
  template <class C, class M>
  bool Remove(C* object, M method) {
    return list_.Remove(static_cast<const void*>(object), detail::EventMethodKey(method));
  }
  template <class C, class M>
  bool Contains(C* object, M method) const {
    return list_.Contains(static_cast<const void*>(object), detail::EventMethodKey(method));
  }
  bool Contains(EventToken token) const { return list_.Contains(token); }

  void Clear() { list_.Clear(); }
  // Listeners that can still be called.
  size_t Count() const { return list_.Count(); }
  bool Empty() const { return Count() == 0; }

  // The same listeners in the same order: member handlers by (object,
  // method), other functions by the token of their addition.
  bool SameListeners(const Event& other) const { return list_.SameListeners(other.list_); }
  // Agrees with SameListeners; 0 without listeners.
  size_t ListenersHash() const { return list_.ListenersHash(); }

  void Invoke(Args... args) const {
    auto call = [&](const detail::EventListener& l) { static_cast<const Listener&>(l).fn(args...); };
    list_.ForEachLive([](const detail::EventListener& l, void* c) { (*static_cast<decltype(call)*>(c))(l); }, &call);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Listener final : detail::EventListener {
    explicit Listener(Function f) : fn(std::move(f)) {}
    Function fn;
  };
  static std::unique_ptr<detail::EventListener> Wrap(Function fn) { return std::make_unique<Listener>(std::move(fn)); }

  detail::EventList list_;
};

// The most common ones, built once in Event.cpp rather than in every file.
extern template class Event<>;
extern template class Event<bool>;
extern template class Event<int>;
extern template class Event<float>;
extern template class Event<std::string>;
