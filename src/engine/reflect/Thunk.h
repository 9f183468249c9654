#pragma once
// A callable held in place as a plain function pointer and a few bytes of
// captured state (a member pointer, a function pointer). The type
// descriptions hold hundreds of these; unlike std::function each costs the
// compiler one small function and no manager, type information or heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Reflect {

template <class Signature>
class Thunk;

template <class R, class... A>
class Thunk<R(A...)> {
 public:
  Thunk() = default;
  Thunk(std::nullptr_t) {}  // NOLINT: reads like a function pointer

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Thunk> && std::is_invocable_r_v<R, const F&, A...>)
      Thunk(F f) {  // NOLINT: assigned from lambdas like a function pointer
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "a thunk holds only plain captures (member and function pointers)");
    static_assert(sizeof(F) <= kStateSize && alignof(F) <= alignof(void*), "thunk capture too large");
    ::new (static_cast<void*>(state_)) F(f);
    call_ = [](const void* state, A... args) -> R { return (*static_cast<const F*>(state))(std::forward<A>(args)...); };
  }

  R operator()(A... args) const { return call_(state_, std::forward<A>(args)...); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  static constexpr size_t kStateSize = 16;  // a member function pointer
  R (*call_)(const void*, A...) = nullptr;
  alignas(void*) unsigned char state_[kStateSize] = {};
};

}  // namespace Reflect
