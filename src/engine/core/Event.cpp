/*
 * Keeps the listener list as an immutable snapshot behind an atomic pointer. Modify copies the
 * list, edits the copy and swaps it in, while queries and raising load one snapshot and walk that.
 * An empty list is stored as null, so readers test for null first. A listener whose owner has died
 * stops counting in Contains and Count at once, but keeps its place until a raise sweeps it out or
 * it is removed.
 */
#include "engine/core/Event.h"

#include <algorithm>

namespace detail {
EventToken NextEventToken() {
  // Starts at 1, leaving 0 for a listener that has not been added yet.
  static std::atomic<EventToken> next{1};
  return next.fetch_add(1);
}

namespace {
// A null owner means the target is no engine object, so such a listener stays live until it is
// removed.
bool EventListenerLive(const EventListener& e) { return e.owner.IsNull() || ObjectTable::IsAlive(e.owner); }
size_t EventMethodHash(const EventMethodId& m) {
  size_t h = 0;
  for (unsigned char c : m.bytes) h = h * 131 + c;
  return h;
}
}  // namespace

template <class F>
bool EventList::Modify(F&& change) const {
  // A failed swap reloads `current`, so each retry edits a copy of the newest list. `change` may
  // therefore run several times and must not use up what it captured.
  auto current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(current ? *current : List{});
    if (!change(*next)) return false;
    std::shared_ptr<const List> desired = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
    if (list_.compare_exchange_weak(current, desired)) return true;
  }
}

EventToken EventList::Add(std::unique_ptr<EventListener> listener, const void* object, EventMethodId method,
                          ObjectId owner) {
  listener->token = NextEventToken();
  listener->object = object;
  listener->method = method;
  listener->owner = owner;
  EventToken token = listener->token;
  // The fields are filled in before this point because the list shares its listeners as const.
  std::shared_ptr<const EventListener> entry(listener.release());
  Modify([&entry](List& v) {
    v.push_back(entry);  // shared: a failed swap retries
    return true;
  });
  return token;
}

bool EventList::Remove(EventToken token) {
  return Modify([token](List& v) {
    for (auto it = v.rbegin(); it != v.rend(); ++it)
      if ((*it)->token == token) {
        // A reverse iterator's base is one past its element, hence the step: in [A, B, A] a match
        // at index 2 erases index 2.
        v.erase(std::next(it).base());
        return true;
      }
    return false;
  });
}

bool EventList::Remove(const void* object, const EventMethodId& method) {
  return Modify([object, &method](List& v) {
    for (auto it = v.rbegin(); it != v.rend(); ++it)
      if ((*it)->object == object && (*it)->method == method) {
        v.erase(std::next(it).base());
        return true;
      }
    return false;
  });
}

bool EventList::Contains(const void* object, const EventMethodId& method) const {
  auto snap = list_.load();
  if (!snap) return false;
  for (const auto& e : *snap)
    if (e->object == object && e->method == method && EventListenerLive(*e)) return true;
  return false;
}

bool EventList::Contains(EventToken token) const {
  auto snap = list_.load();
  if (!snap) return false;
  for (const auto& e : *snap)
    if (e->token == token) return EventListenerLive(*e);
  return false;
}

size_t EventList::Count() const {
  auto snap = list_.load();
  if (!snap) return 0;
  size_t n = 0;
  for (const auto& e : *snap) n += EventListenerLive(*e) ? 1 : 0;
  return n;
}

bool EventList::SameListeners(const EventList& other) const {
  auto a = list_.load();
  auto b = other.list_.load();
  if (a == b) return true;
  if (!a || !b || a->size() != b->size()) return false;
  for (size_t i = 0; i < a->size(); ++i) {
    const EventListener& x = *(*a)[i];
    const EventListener& y = *(*b)[i];
    // A member handler never equals a plain function, whose object is null.
    bool same = (x.object || y.object) ? x.object == y.object && x.method == y.method : x.token == y.token;
    if (!same) return false;
  }
  return true;
}

size_t EventList::ListenersHash() const {
  auto snap = list_.load();
  if (!snap) return 0;
  size_t h = 0;
  for (const auto& e : *snap) {
    // Keyed by the same fields SameListeners compares, so equal lists hash alike.
    size_t k = e->object ? std::hash<const void*>()(e->object) ^ EventMethodHash(e->method)
                         : std::hash<EventToken>()(e->token);
    h = h * 31 + k;
  }
  return h;
}

void EventList::ForEachLive(void (*call)(const EventListener&, void*), void* context) const {
  // Holding the snapshot keeps a listener alive even if it is removed during its own call.
  auto snap = list_.load();
  if (!snap) return;
  bool dead = false;
  for (const auto& e : *snap) {
    // Checked at each call: an earlier listener may have destroyed it.
    if (!EventListenerLive(*e)) {
      dead = true;
      continue;
    }
    call(*e, context);
  }
  // Tests again on the current list, which may have changed since the snapshot; if nothing dead is
  // left, no swap is made.
  if (dead) Modify([](List& v) { return std::erase_if(v, [](const auto& e) { return !EventListenerLive(*e); }) > 0; });
}
}  // namespace detail

template class Event<>;
template class Event<bool>;
template class Event<int>;
template class Event<float>;
template class Event<std::string>;
