/*
 * Keeps a list of timed calls and runs those that have come due. Start appends an entry with an
 * absolute due time, and an endless routine begun by the constructor passes the game time to
 * RunDue once a frame. Cancelling only marks entries; RunDue skips the marked ones and erases them
 * after its loop, which keeps its indices valid while calls start or cancel others.
 */
#include "engine/routine/RepeatingCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

// Without a current scheduler no pump starts, and calls run only when RunDue is called directly.
RepeatingCalls::RepeatingCalls() {
  // An ownerless routine: it lives as long as the engine's routines.
  if (RoutineScheduler* s = RoutineScheduler::Current()) pump_ = s->Start(Pump(), nullptr);
}

RepeatingCalls::~RepeatingCalls() = default;

RepeatingCalls& RepeatingCalls::Of() { return Engine::CurrentSystem<RepeatingCalls>(); }

RepeatingCalls* RepeatingCalls::Find() { return Engine::FindCurrentSystem<RepeatingCalls>(); }

Routine RepeatingCalls::Pump() {
  for (;;) {
    co_await NextFrame();
    RunDue(Time::State().time);
  }
}

RepeatingCalls::Id RepeatingCalls::Start(Component& owner, float delay, float rate, std::function<void()> call) {
  RepeatingCalls& self = Of();
  Id id = self.nextId_++;
  self.Keep(owner);
  self.entries_.push_back(Entry{id, owner.id(), Time::State().time + static_cast<double>(delay),
                                static_cast<double>(rate), std::make_shared<std::function<void()>>(std::move(call))});
  return id;
}

void RepeatingCalls::CancelWhere(const std::function<bool(const Entry&)>& match) {
  for (Entry& e : entries_)
    if (match(e)) e.cancelled = true;
}

// Uses Find and not Of, so cancelling does not create the system just to find it empty.
void RepeatingCalls::Cancel(const Component& owner) {
  RepeatingCalls* self = Find();
  if (!self) return;
  ObjectId id = owner.id();
  self->CancelWhere([id](const Entry& e) { return e.owner == id; });
}

void RepeatingCalls::Cancel(Id id) {
  RepeatingCalls* self = Find();
  if (!self) return;
  self->CancelWhere([id](const Entry& e) { return e.id == id; });
}

bool RepeatingCalls::IsRunning(const Component& owner) {
  RepeatingCalls* self = Find();
  if (!self) return false;
  ObjectId id = owner.id();
  return std::any_of(self->entries_.begin(), self->entries_.end(),
                     [id](const Entry& e) { return !e.cancelled && e.owner == id; });
}

size_t RepeatingCalls::count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void RepeatingCalls::RunDue(double now) {
  // Calls may start or cancel calls: entries are reached by index, and
  // those added meanwhile wait for the next frame.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    int calls = 0;
    // With due 1.0, rate 0.25 and now 1.6 the call runs for 1.0, 1.25 and 1.5, and due ends at
    // 1.75.
    while (!entries_[i].cancelled && entries_[i].due <= now) {
      auto* owner = dynamic_cast<Component*>(ObjectTable::Resolve(entries_[i].owner));
      if (!owner) {
        entries_[i].cancelled = true;
        break;
      }
      // The entry is settled before its call runs, so a call that throws has still been counted
      // and is not retried for the same due time. The 64th call in a frame still runs, but due
      // jumps past now and ends the loop.
      if (entries_[i].rate <= 0.0)
        entries_[i].cancelled = true;
      else if (++calls >= kMaxCallsPerFrame)
        entries_[i].due = now + entries_[i].rate;
      else
        entries_[i].due += entries_[i].rate;
      auto call = entries_[i].call;  // the entry may move while it runs
      try {
        (*call)();
      } catch (...) {
        ReportHookException(*owner, "InvokeRepeating");
      }
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

void RepeatingCalls::ComponentDestroyed(Component& c) { Cancel(c); }
