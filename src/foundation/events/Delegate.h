#pragma once
// A handler: a method bound to its target object, or a function without one.
// Two delegates are the same handler when they have the same target object
// and the same method; a free function compares by its address, and a
// lambda only with copies of the delegate made from it.
//
// A target is an engine object (watched through its object id) or an object
// owned by std::shared_ptr; those are the targets a subscription can hold
// weakly and whose disappearance it can see.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace Vantor::Core::Events::Notification {

namespace detail {
enum class DelegateKind : unsigned char { None, Method, Function, Callable };
// What makes two handlers the same: the method, the function or (for a
// lambda) the serial number of the delegate it was first wrapped in.
struct DelegateKey {
  DelegateKind kind = DelegateKind::None;
  unsigned char bytes[2 * sizeof(void*)] = {};
  template <class V>
  static DelegateKey Of(DelegateKind kind, V value) {
    static_assert(sizeof(V) <= sizeof(bytes));
    DelegateKey k;
    k.kind = kind;
    std::memcpy(k.bytes, &value, sizeof(V));
    return k;
  }
  bool operator==(const DelegateKey& o) const {
    return kind == o.kind && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
  }
};
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;  // absent

  template <class T, class C>
  requires std::is_base_of_v<::Object, T> && std::is_convertible_v<T*, C*> Delegate(
      T* target, R (C::*method)(Args...)) {  // NOLINT: braces read as a handler
    if (target && method) BindObject(target, static_cast<C*>(target), method);
  }
  template <class T, class C>
  requires std::is_base_of_v<::Object, T> && std::is_convertible_v<T*, C*> Delegate(T* target, R (C::*method)(Args...)
                                                                                                   const) {  // NOLINT
    if (target && method) BindObject(target, static_cast<C*>(target), method);
  }
  template <class T, class C>
  requires std::is_convertible_v<T*, C*> Delegate(const std::shared_ptr<T>& target,
                                                  R (C::*method)(Args...)) {  // NOLINT
    if (target && method) BindShared(target, static_cast<C*>(target.get()), method);
  }
  template <class T, class C>
  requires std::is_convertible_v<T*, C*> Delegate(const std::shared_ptr<T>& target,
                                                  R (C::*method)(Args...) const) {  // NOLINT
    if (target && method) BindShared(target, static_cast<C*>(target.get()), method);
  }
  Delegate(R (*function)(Args...)) {  // NOLINT
    if (!function) return;
    call_ = [function](void*, Args... a) -> R { return function(std::forward<Args>(a)...); };
    key_ = Key::Of(Kind::Function, function);
  }
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
           std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) Delegate(F&& callable) {  // NOLINT
    using Fn = std::remove_cvref_t<F>;
    if constexpr (requires(const Fn& f) { static_cast<bool>(f); })
      if (!static_cast<bool>(callable)) return;  // an empty std::function is absent
    call_ = [fn = Fn(std::forward<F>(callable))](void*, Args... a) mutable -> R {
      return fn(std::forward<Args>(a)...);
    };
    key_ = Key::Of(Kind::Callable, NextSerial());
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

  bool operator==(const Delegate& other) const {
    return call_ && other.call_ && target_ == other.target_ && key_ == other.key_;
  }

  // The same handler (same target, lifetime and identity) called through
  // bridge(callOriginal, newArgs...): lets one handler serve another signature.
  template <class NewR, class... NewArgs, class Bridge>
  Delegate<NewR(NewArgs...)> Rebind(Bridge bridge) const {
    Delegate<NewR(NewArgs...)> d;
    if (!call_) return d;
    d.call_ = [call = call_, bridge](void* t, NewArgs... a) -> NewR {
      return bridge([&](Args... x) -> R { return call(t, std::forward<Args>(x)...); }, std::forward<NewArgs>(a)...);
    };
    d.target_ = target_;
    d.object_ = object_;
    d.objectId_ = objectId_;
    d.owner_ = owner_;
    d.key_ = key_;
    return d;
  }

 private:
  template <class>
  friend class Delegate;
  template <class>
  friend class DelegateReference;

  using Kind = detail::DelegateKind;
  using Key = detail::DelegateKey;

  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  template <class C, class M>
  void BindMethod(C* target, M method) {
    call_ = [method](void* t, Args... a) -> R { return (static_cast<C*>(t)->*method)(std::forward<Args>(a)...); };
    target_ = target;
    key_ = Key::Of(Kind::Method, method);
  }
  template <class C, class M>
  void BindObject(const ::Object* object, C* target, M method) {
    BindMethod(target, method);
    object_ = object;
    objectId_ = object->id();
  }
  template <class T, class C, class M>
  void BindShared(const std::shared_ptr<T>& owner, C* target, M method) {
    BindMethod(target, method);
    owner_ = std::const_pointer_cast<void>(std::static_pointer_cast<const void>(owner));
  }

  // Whether an engine-object target still exists.
  bool ObjectAlive() const { return !object_ || ::ObjectTable::Resolve(objectId_) == object_; }

  std::function<R(void*, Args...)> call_;
  void* target_ = nullptr;
  const ::Object* object_ = nullptr;
  ::ObjectId objectId_;
  std::shared_ptr<void> owner_;  // keeps a shared target while this delegate lives
  Key key_;
};

}  // namespace Vantor::Core::Events::Notification
