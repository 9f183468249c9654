#pragma once
// Calls repeated on a fixed schedule of game time, owned by a component.
// A call started with (delay, rate) is due at t0 = now + delay, then at
// t0 + rate, t0 + 2 rate, ...: the schedule does not slip by the part of a
// frame that each call waits, so a rate of one frame's length runs once a
// frame (waiting `rate` after each call would run every second frame). Due
// calls run in the frame's routine phase, after Update; a frame that spans
// several due times runs the call once for each, in order. Scaled game time
// stands still at time scale 0, and so do the calls. A rate of 0 or less
// runs the call once. Cancel(component) ends every call of the component;
// a destroyed component's calls end by themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class RepeatingCalls final : public EngineSystem {
 public:
  using Id = uint64_t;
  // A runaway schedule (a tiny rate after a long frame) is cut to this
  // many calls in one frame, and its next due time moves to now + rate.
  static constexpr int kMaxCallsPerFrame = 64;

  RepeatingCalls();
  ~RepeatingCalls() override;

  // Of the current engine (added on first use); throws without an engine.
  static RepeatingCalls& Of();
  static RepeatingCalls* Find();

  static Id Start(Component& owner, float delay, float rate, std::function<void()> call);
  // Ends every call of the component.
  static void Cancel(const Component& owner);
  static void Cancel(Id id);
  static bool IsRunning(const Component& owner);

  // Runs what is due at game time `now`; the system's own routine calls it
  // each frame, tests may call it by hand.
  void RunDue(double now);
  size_t count() const;

  void ComponentDestroyed(Component& c) override;

 private:
  struct Entry {
    Id id;
    ObjectId owner;
    double due;
    double rate;
    std::shared_ptr<std::function<void()>> call;
    bool cancelled = false;
  };
  Routine Pump();
  void CancelWhere(const std::function<bool(const Entry&)>& match);

  std::vector<Entry> entries_;
  Id nextId_ = 1;
  RoutineHandle pump_;
};
