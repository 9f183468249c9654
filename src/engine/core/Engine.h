#pragma once
// The engine instance: owns the scenes, the time, the routines and the
// engine systems (physics, rendering, audio, input), and runs the frame loop.
// One engine is current at a time; tests make their own.
//
// Frame order:
//   1. time advances; systems BeginFrame (input)
//   2. Start for components enabled since the last frame
//   3. physics steps at the fixed delta: FixedUpdate, systems FixedStep,
//      routines waiting for the fixed update
//   4. Update; routines (next frame, seconds, conditions)
//   5. LateUpdate
//   6. systems Render; OnRenderObject
//   7. routines waiting for the end of the frame; systems EndFrame
//   8. deferred destruction; pending scene loads
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/TypeCast.h"
#include "engine/routine/RoutineScheduler.h"

template <class... Args>
class Event;
class Component;
class GameObject;
class Object;
class Scene;
class SceneManagerState;

// A part of the engine driven by the loop.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float fixedDeltaTime) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Called when a component joins an object active in the hierarchy.
  virtual void ComponentAttached(Component&) {}
  // Called when a component this system keeps (see Keep) is about to be
  // destroyed (systems drop it).
  virtual void ComponentDestroyed(Component&) {}

  // Asks to be told when `c` is destroyed, as a system does when it starts
  // holding it: systems keep few kinds of component, and destroying the
  // others (a city's worth at a restart) must cost them nothing.
  void Keep(Component& c) const;
  // No longer needs telling: the system holds `c` nowhere now.
  void Release(Component& c) const;

 private:
  friend class Engine;
  uint32_t keepBit_ = 0;  // this system's bit in what a component records
};

struct EngineConfig {
  // Run OnValidate and fill empty sibling references when authored data is
  // loaded (debug builds and tests).
  bool validateAuthoredData = false;
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineConfig& config() const { return config_; }
  TimeState& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }
  SceneManagerState& scenes() { return *scenes_; }

  // One frame in which `unscaledDelta` seconds of real time passed.
  void Step(float unscaledDelta);
  void StepFrames(int frames, float unscaledDelta = 1.0f / 60.0f);
  // Advances frames until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds, float unscaledDelta = 1.0f / 60.0f);
  bool inFrame() const { return inFrame_; }

  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  // Raised once before the engine is torn down, however the run ends (a
  // closed window, Application::Quit, the last frame asked for, a script's
  // quit, an interrupt), so that what is kept "when the application quits"
  // can be saved while the scene still stands.
  Event<>& quitting() { return *quitting_; }
  // Raises `quitting` unless it was already raised; the game's loop calls it
  // when it stops, and the destructor when nobody did. A failing listener is
  // logged.
  void AnnounceQuit();

  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    ref.keepBit_ = KeepBit(systems_.size());
    systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = TypeCast<T>(s.system.get())) return t;
    return nullptr;
  }
  // The current engine's system T, added (default-made) when it has none;
  // throws std::logic_error when no engine runs. Every system reaches itself
  // through these, as `T::Of()` and `T::Find()`.
  template <class T>
  static T& CurrentSystem() {
    Engine* e = Current();
    if (!e) throw std::logic_error("This needs a running engine, and none is current.");
    if (T* t = e->GetSystem<T>()) return *t;
    return e->AddSystem<T>();
  }
  template <class T>
  static T* FindCurrentSystem() {
    Engine* e = Current();
    return e ? e->GetSystem<T>() : nullptr;
  }

  // Lifecycle, used by GameObject, Component and Object.
  void RequestDestroy(Object* object, float delay);
  void DestroyNow(Object* object);
  // Destroys what Destroy has queued, as the end of every frame does.
  void ProcessDestroyQueue();
  void ComponentAttached(Component& c);
  void ObjectActivated(GameObject& g);
  void ObjectDeactivated(GameObject& g);
  void ComponentEnabledChanged(Component& c);
  // Wakes every object of a scene that has just become live.
  void WakeScene(Scene& scene);
  // Ends the lifecycle of everything in the hierarchy without freeing it.
  void TearDownHierarchy(GameObject& g);

 private:
  void RunStarts();
  void RunFixedSteps();
  void ProcessTimedDestroys();
  void Awaken(GameObject& g);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyComponentNow(Component& c);
  void DestroyGameObjectNow(GameObject& g);
  void ReleaseLeaving();
  void CollectDisable(GameObject& g);
  void CollectDestroy(GameObject& g);
  void Forget(Component& c);
  void MarkDestroyRequested(GameObject& g);
  void ListHooks(Component& c);
  template <class F>
  static void Guarded(Component& c, const char* hook, F&& call);
  template <class F>
  void WalkHook(int hook, const char* name, F call);
  template <class F>
  void ForEachSystem(F&& fn);
  void Compact();
  void SortHooks();
  static uint32_t KeepBit(size_t systemIndex);

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct TimedDestroy {
    ObjectId id;
    double at;
  };

  EngineConfig config_;
  TimeState time_;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManagerState> scenes_;
  std::vector<SystemEntry> systems_;
  // Per frame hook (Update, LateUpdate, FixedUpdate, OnRenderObject): the
  // live components whose class overrides it, in wake order, so that a walk
  // touches only components with work. A component leaves a list the first
  // time the base hook runs for it; null when gone.
  static constexpr int kHookCount = 4;
  std::array<std::vector<Component*>, kHookCount> hooks_;
  // The hook lists are kept in execution order (stable in wake order); a
  // component woken with a lower order than the last one listed is appended
  // and the lists are sorted before the next walk begins.
  std::array<int, kHookCount> hookLastOrder_{};
  bool hooksUnsorted_ = false;
  std::vector<ObjectId> startQueue_;
  std::vector<ObjectId> destroyQueue_;
  // While a destroy pass runs, the objects it tears down stay in their
  // parents' lists; each list is compacted once when the pass ends, where
  // erasing each one from it cost a whole city's mass destroy the square
  // of its buildings.
  bool inDestroyPass_ = false;
  std::vector<ObjectId> leavingParents_;
  std::vector<TimedDestroy> timedDestroys_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool quitAnnounced_ = false;
  std::unique_ptr<Event<>> quitting_;
  unsigned hookGaps_ = 0;  // bit h: hook list h holds null entries
  Engine* previous_ = nullptr;
};
