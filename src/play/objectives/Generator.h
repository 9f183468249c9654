#pragma once
// A lazy sequence made by a coroutine: each step of the walk runs the
// coroutine to its next co_yield. Single pass, move-only; an exception in
// the coroutine reaches the walker at the step that raised it.
#include <coroutine>
#include <exception>
#include <iterator>
#include <utility>

template <class T>
class Generator {
 public:
  struct promise_type {
    T current{};
    std::exception_ptr error;

    Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(T value) {
      current = std::move(value);
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    explicit iterator(Handle h) : h_(h) {}
    const T& operator*() const { return h_.promise().current; }
    iterator& operator++() {
      Resume(h_);
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !h_ || h_.done(); }

   private:
    Handle h_;
  };

  Generator(Generator&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Generator& operator=(Generator&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  ~Generator() {
    if (h_) h_.destroy();
  }

  // Starts the walk: runs the coroutine to its first co_yield.
  iterator begin() {
    if (h_ && !started_) {
      started_ = true;
      Resume(h_);
    }
    return iterator(h_);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  explicit Generator(Handle h) : h_(h) {}
  static void Resume(Handle h) {
    h.resume();
    if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, {}));
  }

  Handle h_;
  bool started_ = false;
};
