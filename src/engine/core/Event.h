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
}

template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }  // keeps its own listeners
  ~Event() = default;

  // Returns a token for Remove.
  EventToken Add(Function fn) { return AddEntry(std::move(fn), nullptr, MethodId{}, ObjectId{}); }
  // A member handler; it can later be removed by the same (object, method).
  template <class C>
  EventToken Add(C* object, void (C::*method)(Args...)) {
    return AddEntry([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); },
                    static_cast<const void*>(object), MethodKey(method), OwnerOf(object));
  }
  template <class C>
  EventToken Add(C* object, void (C::*method)(Args...) const) {
    return AddEntry([object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); },
                    static_cast<const void*>(object), MethodKey(method), OwnerOf(object));
  }

  // Removes the entry with this token; false when none.
  bool Remove(EventToken token) {
    return Modify([token](std::vector<Entry>& v) {
      for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->token == token) {
          v.erase(std::next(it).base());
          return true;
        }
      return false;
    });
  }
  // Removes the last entry added for this (object, method), as delegates do.
  template <class C, class M>
  bool Remove(C* object, M method) {
    const void* obj = static_cast<const void*>(object);
    auto key = MethodKey(method);
    return Modify([obj, key](std::vector<Entry>& v) {
      for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->object == obj && it->method == key) {
          v.erase(std::next(it).base());
          return true;
        }
      return false;
    });
  }
  template <class C, class M>
  bool Contains(C* object, M method) const {
    auto snap = list_.load();
    if (!snap) return false;
    auto key = MethodKey(method);
    for (const Entry& e : *snap)
      if (e.object == static_cast<const void*>(object) && e.method == key && Live(e)) return true;
    return false;
  }
  bool Contains(EventToken token) const {
    auto snap = list_.load();
    if (!snap) return false;
    for (const Entry& e : *snap)
      if (e.token == token) return Live(e);
    return false;
  }

  void Clear() { list_.store(nullptr); }
  // Listeners that can still be called.
  size_t Count() const {
    auto snap = list_.load();
    if (!snap) return 0;
    size_t n = 0;
    for (const Entry& e : *snap) n += Live(e) ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  // The same listeners in the same order: member handlers by (object,
  // method), other functions by the token of their addition.
  bool SameListeners(const Event& other) const {
    auto a = list_.load();
    auto b = other.list_.load();
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
      if (!SameListener((*a)[i], (*b)[i])) return false;
    return true;
  }
  // Agrees with SameListeners; 0 without listeners.
  size_t ListenersHash() const {
    auto snap = list_.load();
    if (!snap) return 0;
    size_t h = 0;
    for (const Entry& e : *snap) {
      size_t k =
          e.object ? std::hash<const void*>()(e.object) ^ MethodHash(e.method) : std::hash<EventToken>()(e.token);
      h = h * 31 + k;
    }
    return h;
  }

  void Invoke(Args... args) const {
    auto snap = list_.load();
    if (!snap) return;
    bool dead = false;
    for (const Entry& e : *snap) {
      // Checked at each call: an earlier listener may have destroyed it.
      if (!Live(e)) {
        dead = true;
        continue;
      }
      e.fn(args...);
    }
    if (dead) Modify([](List& v) { return std::erase_if(v, [](const Entry& e) { return !Live(e); }) > 0; });
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct MethodId {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodId& o) const {
      for (size_t i = 0; i < sizeof bytes; ++i)
        if (bytes[i] != o.bytes[i]) return false;
      return true;
    }
  };
  template <class M>
  static MethodId MethodKey(M method) {
    static_assert(sizeof(M) <= sizeof(MethodId::bytes));
    MethodId id;
    __builtin_memcpy(id.bytes, &method, sizeof(M));
    return id;
  }
  struct Entry {
    Function fn;
    EventToken token;
    const void* object;
    MethodId method;
    ObjectId owner;  // the engine object of a member handler, if it is one
  };
  // The engine object behind a handler's target, if any; interfaces
  // implemented by components count too.
  template <class C>
  static ObjectId OwnerOf(C* object) {
    if constexpr (std::is_base_of_v<Object, C>) {
      return object ? static_cast<const Object*>(object)->id() : ObjectId{};
    } else if constexpr (std::is_polymorphic_v<C>) {
      const auto* o = dynamic_cast<const Object*>(object);
      return o ? o->id() : ObjectId{};
    } else {
      return ObjectId{};
    }
  }
  static bool Live(const Entry& e) { return e.owner.IsNull() || ObjectTable::IsAlive(e.owner); }
  static bool SameListener(const Entry& a, const Entry& b) {
    if (a.object || b.object) return a.object == b.object && a.method == b.method;
    return a.token == b.token;
  }
  static size_t MethodHash(const MethodId& m) {
    size_t h = 0;
    for (unsigned char c : m.bytes) h = h * 131 + c;
    return h;
  }
  using List = std::vector<Entry>;

  EventToken AddEntry(Function fn, const void* object, MethodId method, ObjectId owner) {
    EventToken token = detail::NextEventToken();
    Entry entry{std::move(fn), token, object, method, owner};
    Modify([&entry](List& v) {
      v.push_back(entry);  // copied: a failed swap retries
      return true;
    });
    return token;
  }
  // Const so that raising may drop the handlers of destroyed objects.
  template <class F>
  bool Modify(F&& change) const {
    auto current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(current ? *current : List{});
      if (!change(*next)) return false;
      std::shared_ptr<const List> desired = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
      if (list_.compare_exchange_weak(current, desired)) return true;
    }
  }

  mutable std::atomic<std::shared_ptr<const List>> list_;
};

// The most common ones, built once in Event.cpp rather than in every file.
extern template class Event<>;
extern template class Event<bool>;
extern template class Event<int>;
extern template class Event<float>;
extern template class Event<std::string>;
