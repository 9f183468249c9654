/*
 * Drives coroutines from their first step to their end. Start takes over a coroutine, gives it an
 * entry and runs it to its first wait; the ResumeFrame, ResumeEndOfFrame and ResumeFixed calls
 * then pass over the entries and resume those whose wait has ended. A routine that ends or is
 * stopped is marked first and erased later by Sweep, since routines can start and stop others
 * while one is being resumed. Times and the frame number are those of the last ResumeFrame call.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

using Kind = Routine::Wait::Kind;

namespace {
// The routine that actually waits: the deepest nested one.
Routine::promise_type& Innermost(Routine::CoHandle top) {
  // If A waits on B and B waits on C, this returns C's promise. C's wait decides when the whole
  // chain goes on, and C is the coroutine to resume; when it ends, its final awaiter passes
  // control back to B.
  Routine::promise_type* p = &top.promise();
  while (p->wait.kind == Kind::Child && p->wait.child) p = p->wait.child;
  return *p;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Current() {
  Engine* e = Engine::Current();
  return e ? &e->routines() : nullptr;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  // Release empties the Routine object, so from here the entry alone owns the coroutine and must
  // destroy it.
  Routine::CoHandle h = routine.Release();
  if (!h) return {};
  uint64_t id = nextId_++;
  entries_.push_back(Entry{id, h, owner ? owner->id() : ObjectId{}, owner != nullptr});
  Resume(entries_.size() - 1);
  Sweep();
  return {id};
}

// Where the routine ran: its component, when it had one that still lives.
std::string RoutineScheduler::RoutineTrace(const Entry& e) {
  if (!e.hasOwner) return "  in a routine of no component";
  if (auto* c = dynamic_cast<Component*>(ObjectTable::Resolve(e.owner)))
    return Format("  in a routine of {0} (on {1})", Reflect::DemangledName(typeid(*c)), c->name());
  return "  in a routine of a destroyed component";
}

void RoutineScheduler::Finish(Entry& e) {
  if (e.handle) {
    auto& p = e.handle.promise();
    // The exception was stored by the promise when the routine's body threw. It is rethrown here
    // only to read its message, so a failing routine ends with a log entry and does not disturb
    // the others.
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& ex) {
        Log::Exception(Format("Routine ended by an exception: {0}", ex.what()), RoutineTrace(e));
      } catch (...) {
        Log::Exception("Routine ended by an unknown exception", RoutineTrace(e));
      }
    }
    e.handle.destroy();
    e.handle = {};
  }
  e.stopped = true;
}

void RoutineScheduler::Resume(size_t index) {
  // Works by index and fetches the entry again after resuming, because a routine that starts
  // another one makes the vector grow and can move the entries.
  Routine::CoHandle top = entries_[index].handle;
  if (!top || entries_[index].stopped) return;
  entries_[index].running = true;
  ++depth_;
  Routine::CoHandle::from_promise(Innermost(top)).resume();
  --depth_;
  Entry& e = entries_[index];  // the vector may have grown meanwhile
  e.running = false;
  // The done flag of the outermost routine counts, not that of the nested one that was resumed. A
  // Stop made while the routine ran is also completed here, now that the coroutine is suspended
  // and may be destroyed.
  if (e.stopped || top.promise().done) Finish(e);
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, Phase phase) const {
  const Routine::Wait& w = p.wait;
  if (phase == Phase::EndOfFrame) return w.kind == Kind::EndOfFrame;
  if (phase == Phase::Fixed) return w.kind == Kind::FixedUpdate;
  // A wait stamped with frame 10 stays closed while frame_ is 10 and can end from 11 on, even when
  // its time or condition is already met.
  if (w.frame >= frame_) return false;
  switch (w.kind) {
    case Kind::None:
    case Kind::NextFrame: return true;
    case Kind::ScaledSeconds: return time_ >= w.until;
    case Kind::UnscaledSeconds: return unscaledTime_ >= w.until;
    case Kind::Until: return !w.predicate || w.predicate();
    case Kind::While: return !w.predicate || !w.predicate();
    case Kind::Custom: return !w.custom || !w.custom->keepWaiting();
    // A routine that was swept away is no longer found and counts as not running, so this wait
    // ends for finished and stopped routines alike.
    case Kind::Other: return !IsRunning(RoutineHandle{w.other});
    default: return false;
  }
}

void RoutineScheduler::ResumeFrame(int64_t frame, double time, double unscaledTime) {
  frame_ = frame;
  time_ = time;
  unscaledTime_ = unscaledTime;
  ResumeReady(Phase::Frame);
}

void RoutineScheduler::ResumeEndOfFrame() { ResumeReady(Phase::EndOfFrame); }

void RoutineScheduler::ResumeFixed() { ResumeReady(Phase::Fixed); }

void RoutineScheduler::ResumeReady(Phase phase) {
  // Routines started during this pass wait for the next one.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.stopped || e.running || !e.handle) continue;
    // A routine started on a component that was already being torn down
    // would otherwise outlive it.
    if (e.hasOwner && !ObjectTable::IsAlive(e.owner)) {
      Finish(e);
      continue;
    }
    if (Ready(Innermost(e.handle), phase)) Resume(i);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  // Erasing shifts later entries, so it must not happen while an outer Resume still holds an
  // index. The sweep that follows the outermost resume clears what was marked meanwhile.
  if (depth_ > 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (Entry& e : entries_) {
    if (e.id != handle.id || e.stopped) continue;
    if (e.running)
      e.stopped = true;  // destroyed once it suspends
    else
      Finish(e);
    break;
  }
  Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (!owner) return;
  ObjectId id = owner->id();
  for (Entry& e : entries_) {
    if (!e.hasOwner || !(e.owner == id) || e.stopped) continue;
    if (e.running)
      e.stopped = true;
    else
      Finish(e);
  }
  Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle.IsValid()) return false;
  for (const Entry& e : entries_)
    if (e.id == handle.id) return !e.stopped && e.handle && !e.handle.promise().done;
  return false;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const Entry& e : entries_)
    if (!e.stopped) ++n;
  return n;
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_)
    if (!e.running && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  entries_.clear();
}
