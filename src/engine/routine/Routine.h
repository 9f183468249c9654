#pragma once
// Routines: C++20 coroutines that a component starts and that resume on later
// frames. A routine function returns Routine and waits with co_await on one
// of the waits below (or on another Routine, which then runs to its end
// first):
//
//   Routine Blink() {
//     co_await WaitForSeconds(0.5f);   // game time, stops at time scale 0
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; });
//   }
//
// A routine never resumes in the frame in which it began to wait, except for
// WaitForEndOfFrame (end of the same frame) and WaitForFixedUpdate (after the
// next physics step).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

// A wait whose end is decided by the object itself; polled once a frame.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() const = 0;
};

struct RoutineHandle {
  uint64_t id = 0;
  bool operator==(const RoutineHandle&) const = default;
  bool IsValid() const { return id != 0; }
  // Still scheduled (not finished and not stopped).
  bool IsRunning() const;
};

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  struct Wait {
    enum class Kind {
      None,
      NextFrame,
      ScaledSeconds,
      UnscaledSeconds,
      EndOfFrame,
      FixedUpdate,
      Until,
      While,
      Custom,
      Child,
      Other
    };
    Kind kind = Kind::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    const CustomYieldInstruction* custom = nullptr;
    promise_type* child = nullptr;
    uint64_t other = 0;
  };

  struct promise_type {
    Wait wait;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool done = false;

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(CoHandle h) noexcept {
        h.promise().done = true;
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
      promise_type* p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept { p->wait = {}; }
    };
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitForEndOfFrame);
    WaitAwaiter await_transform(WaitForFixedUpdate);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);
    WaitAwaiter await_transform(const CustomYieldInstruction& w);
    WaitAwaiter await_transform(RoutineHandle other);

    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool IsValid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  friend struct promise_type::ChildAwaiter;
  explicit Routine(CoHandle h) : handle_(h) {}
  CoHandle Release() {
    CoHandle h = handle_;
    handle_ = {};
    return h;
  }
  CoHandle handle_;
};

// Waiting on a nested routine: it starts at once and the caller resumes
// when it ends; an exception from it reaches the caller.
struct Routine::promise_type::ChildAwaiter {
  promise_type* parent;
  Routine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(CoHandle self) noexcept;
  void await_resume();
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{this, std::move(child)};
}
