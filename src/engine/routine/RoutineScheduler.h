#pragma once
// Keeps the running routines of an engine and resumes them at the points of
// the frame where their waits can end.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  static RoutineScheduler* Current();

  // Runs the routine up to its first wait; an owner of null means the
  // routine belongs to no component and ends only by itself or by Stop.
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;

  // Frame phases, called by the engine loop.
  void ResumeFrame(int64_t frame, double time, double unscaledTime);
  void ResumeEndOfFrame();
  void ResumeFixed();
  void Clear();

 private:
  struct Entry {
    uint64_t id;
    Routine::CoHandle handle;
    ObjectId owner;
    bool hasOwner;
    bool running = false;
    bool stopped = false;
  };
  enum class Phase { Frame, EndOfFrame, Fixed };

  // One pass over the routines, resuming those whose wait ends in `phase`.
  void ResumeReady(Phase phase);
  void Resume(size_t index);
  bool Ready(const Routine::promise_type& p, Phase phase) const;
  void Sweep();
  void Finish(Entry& e);
  static std::string RoutineTrace(const Entry& e);

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int64_t frame_ = 0;
  double time_ = 0.0, unscaledTime_ = 0.0;
  int depth_ = 0;
};
