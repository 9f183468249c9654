/*
 * Records in a coroutine's promise what it is waiting for, and manages the coroutine frames. Each
 * await_transform overload clears the wait, fills in the kind, the current frame and what that
 * kind needs, and returns an awaiter pointing at the promise. Awaiting a child routine instead
 * links the two promises and runs the child at once.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"

namespace {
int64_t CurrentFrame() {
  Engine* e = Engine::Current();
  return e ? e->time().frameCount : 0;
}
double CurrentTime() {
  Engine* e = Engine::Current();
  return e ? e->time().time : 0.0;
}
double CurrentUnscaledTime() {
  Engine* e = Engine::Current();
  return e ? e->time().unscaledTime : 0.0;
}
}  // namespace

using P = Routine::promise_type;
using Kind = Routine::Wait::Kind;

P::WaitAwaiter P::await_transform(WaitForSeconds w) {
  wait = {};
  wait.kind = Kind::ScaledSeconds;
  wait.frame = CurrentFrame();
  // The deadline is absolute: waiting 0.5 seconds at time 10 stores 10.5.
  wait.until = CurrentTime() + static_cast<double>(w.seconds);
  return {this};
}
P::WaitAwaiter P::await_transform(WaitForSecondsRealtime w) {
  wait = {};
  wait.kind = Kind::UnscaledSeconds;
  wait.frame = CurrentFrame();
  wait.until = CurrentUnscaledTime() + static_cast<double>(w.seconds);
  return {this};
}
P::WaitAwaiter P::await_transform(NextFrame) {
  wait = {};
  wait.kind = Kind::NextFrame;
  wait.frame = CurrentFrame();
  return {this};
}
P::WaitAwaiter P::await_transform(WaitForEndOfFrame) {
  wait = {};
  wait.kind = Kind::EndOfFrame;
  wait.frame = CurrentFrame();
  return {this};
}
P::WaitAwaiter P::await_transform(WaitForFixedUpdate) {
  wait = {};
  wait.kind = Kind::FixedUpdate;
  wait.frame = CurrentFrame();
  return {this};
}
P::WaitAwaiter P::await_transform(WaitUntil w) {
  wait = {};
  wait.kind = Kind::Until;
  wait.frame = CurrentFrame();
  wait.predicate = std::move(w.predicate);
  return {this};
}
P::WaitAwaiter P::await_transform(WaitWhile w) {
  wait = {};
  wait.kind = Kind::While;
  wait.frame = CurrentFrame();
  wait.predicate = std::move(w.predicate);
  return {this};
}
P::WaitAwaiter P::await_transform(const CustomYieldInstruction& w) {
  wait = {};
  wait.kind = Kind::Custom;
  wait.frame = CurrentFrame();
  // Only the address is kept, so the instruction must outlive the wait. A temporary written in the
  // co_await expression does, as it lives until that expression ends.
  wait.custom = &w;
  return {this};
}
P::WaitAwaiter P::await_transform(RoutineHandle other) {
  wait = {};
  wait.kind = Kind::Other;
  wait.frame = CurrentFrame();
  wait.other = other.id;
  return {this};
}

std::coroutine_handle<> P::ChildAwaiter::await_suspend(CoHandle self) noexcept {
  auto& cp = child.handle_.promise();
  // The child needs this handle to get back to its parent.
  cp.continuation = self;
  parent->wait = {};
  parent->wait.kind = Kind::Child;
  parent->wait.child = &cp;
  return child.handle_;  // run the child now, in place
}

void P::ChildAwaiter::await_resume() {
  // Cleared first, since the wait still points at the child's promise. An exception kept there
  // then surfaces in the parent at its co_await.
  parent->wait = {};
  if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // A frame has one owner: the old one is destroyed before the new one is taken, and the source
    // is emptied so that its destructor does not destroy the same frame again.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
  RoutineScheduler* s = RoutineScheduler::Current();
  return s && s->IsRunning(*this);
}
