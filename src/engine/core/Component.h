#pragma once
// Base of every behaviour attached to a game object. The engine calls the
// lifecycle hooks in this order: Awake (when the object first becomes
// active), OnEnable, Start (once, before the first Update of the component),
// then each frame FixedUpdate (per physics step), Update, LateUpdate and
// OnRenderObject; OnDisable and OnDestroy at the end.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
struct RoutineHandle;

class Component : public Object {
 public:
  Component() = default;
  // Copies the enabled flag (and what is known of the class's hooks);
  // identity and lifecycle state are the copy's own.
  Component(const Component& other) : Object(other), enabled_(other.enabled_), contactHooks_(other.contactHooks_) {}
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const;
  // Destroyed at the end of this frame (or already torn down).
  bool isDestroyRequested() const { return destroyRequested_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  bool TryGetComponent(T*& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Runs the routine at once up to its first wait; it then resumes on later
  // frames. Works on a disabled component too (from Awake, OnEnable, Start or
  // later) as long as the object is active in the hierarchy; refused, with an
  // error, on an inactive one. Disabling the component does not stop its
  // routines (they may check `enabled` themselves); they end when the object
  // becomes inactive in the hierarchy, the component is destroyed, or on
  // StopRoutine / StopAllRoutines.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Authoring check run when authored data is loaded with validation on.
  void Validate() { OnValidate(); }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnRenderObject();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnValidate() {}
  // Where the class runs among the others in Start and in each frame walk:
  // lower orders first, 0 by default; components of one order run in the
  // order they woke. Fixed per class (read once, when the component wakes).
  virtual int ExecutionOrder() const { return 0; }

  virtual void OnCollisionEnter(const Collision&);
  virtual void OnCollisionStay(const Collision&);
  virtual void OnCollisionExit(const Collision&);
  virtual void OnTriggerEnter(Collider&);
  virtual void OnTriggerStay(Collider&);
  virtual void OnTriggerExit(Collider&);

 private:
  friend class Engine;
  friend class EngineSystem;
  friend class GameObject;
  friend class ComponentCallbacks;
  friend class Cloner;

  // Bit 1 << i is the engine's walk list i.
  enum Callback : unsigned char {
    kUpdate = 1,
    kLateUpdate = 2,
    kFixedUpdate = 4,
    kRender = 8,
    kAll = 15,
  };

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  unsigned char callbacks_ = kAll;     // hooks this class overrides, learnt on first call
  unsigned char contactHooks_ = 0x3F;  // ContactHook bits, stamped when made or learnt the same way
  int executionOrder_ = 0;             // ExecutionOrder(), cached when woken
  static constexpr uint32_t kUnlisted = static_cast<uint32_t>(-1);
  uint32_t hookIndex_[4] = {kUnlisted, kUnlisted, kUnlisted, kUnlisted};  // place in each hook's walk list
  uint32_t keptBy_ = 0;  // bit i: engine system i holds it and is told when it goes
  // How to copy this component (set for the class it was added as).
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

// Logs the exception being handled as a failure of `hook` on the component;
// the engine calls it so that one broken component does not stop the game.
void ReportHookException(const Component& component, const char* hook);

// Lets engine layers (physics, rendering) deliver callbacks to components;
// a failing callback is logged like any other hook.
class ComponentCallbacks {
 public:
  // The contact and trigger hooks, as bits.
  enum ContactHook : unsigned char {
    kCollisionEnter = 1,
    kCollisionStay = 2,
    kCollisionExit = 4,
    kTriggerEnter = 8,
    kTriggerStay = 16,
    kTriggerExit = 32,
  };
  static constexpr unsigned char kCollisionHooks = kCollisionEnter | kCollisionStay | kCollisionExit;
  static constexpr unsigned char kTriggerHooks = kTriggerEnter | kTriggerStay | kTriggerExit;
  // False once the component's class is known not to override the hook (from
  // its declarations when it was made, or once its base hook has run), so
  // physics need not prepare a call.
  static bool Listens(const Component& c, ContactHook hook) { return (c.contactHooks_ & hook) != 0; }
  // Every contact hook the component may listen for, as bits.
  static unsigned char ContactHooks(const Component& c) { return c.contactHooks_; }

  // The contact hooks that T, or a class between it and Component, declares.
  // A declaration out of reach here (protected or private in T) is one too.
  template <class T>
  static constexpr unsigned char DeclaredContactHooks() {
    using C = Component;
    using Hit = void (C::*)(const Collision&);
    using Touch = void (C::*)(Collider&);
    unsigned char h = 0;
    // clang-format off
    if (!requires { { &T::OnCollisionEnter } -> std::same_as<Hit>; }) h |= kCollisionEnter;
    if (!requires { { &T::OnCollisionStay } -> std::same_as<Hit>; }) h |= kCollisionStay;
    if (!requires { { &T::OnCollisionExit } -> std::same_as<Hit>; }) h |= kCollisionExit;
    if (!requires { { &T::OnTriggerEnter } -> std::same_as<Touch>; }) h |= kTriggerEnter;
    if (!requires { { &T::OnTriggerStay } -> std::same_as<Touch>; }) h |= kTriggerStay;
    if (!requires { { &T::OnTriggerExit } -> std::same_as<Touch>; }) h |= kTriggerExit;
    // clang-format on
    return h;
  }
  // Stamps a component just made as a T with the hooks its class declares,
  // so physics knows from the start which objects listen for contacts.
  template <class T>
  static void StampContactHooks(Component& c) {
    c.contactHooks_ = DeclaredContactHooks<T>();
  }

  static void CollisionEnter(Component& c, const Collision& x) {
    Call(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(x); });
  }
  static void CollisionStay(Component& c, const Collision& x) {
    Call(c, "OnCollisionStay", [&] { c.OnCollisionStay(x); });
  }
  static void CollisionExit(Component& c, const Collision& x) {
    Call(c, "OnCollisionExit", [&] { c.OnCollisionExit(x); });
  }
  static void TriggerEnter(Component& c, Collider& x) {
    Call(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(x); });
  }
  static void TriggerStay(Component& c, Collider& x) {
    Call(c, "OnTriggerStay", [&] { c.OnTriggerStay(x); });
  }
  static void TriggerExit(Component& c, Collider& x) {
    Call(c, "OnTriggerExit", [&] { c.OnTriggerExit(x); });
  }

 private:
  template <class F>
  static void Call(Component& c, const char* hook, F&& f) {
    try {
      f();
    } catch (...) {
      ReportHookException(c, hook);
    }
  }
};
