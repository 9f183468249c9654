#include "engine/core/Engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeName.h"
#include "engine/scene/SceneManager.h"

namespace {
// The walk lists, in the order of the hooks' bits in Component::Callback.
constexpr int kUpdateWalk = 0, kLateUpdateWalk = 1, kFixedUpdateWalk = 2, kRenderWalk = 3;
constexpr size_t kPrefetchAhead = 16, kPrefetchFrom = 4096;

Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

Engine* Engine::Current() { return CurrentEngine(); }

// C++ keeps no trace of a caught exception; where it was caught is what we know.
static std::string HookTrace(const std::string& type, const char* hook, const std::string& object) {
  return Format("  at {0}.{1} (on {2})", type, hook, object);
}

void ReportHookException(const Component& c, const char* hook) {
  std::string type = Reflect::DemangledName(typeid(c));
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(Format("Exception in {0}.{1} on {2}: {3}", type, hook, c.name(), e.what()),
                   HookTrace(type, hook, c.name()));
  } catch (...) {
    Log::Exception(Format("Unknown exception in {0}.{1} on {2}", type, hook, c.name()),
                   HookTrace(type, hook, c.name()));
  }
}

// A failing hook is logged and the frame goes on: one broken component must
// not stop the game.
template <class F>
void Engine::Guarded(Component& c, const char* hook, F&& call) {
  try {
    call();
  } catch (...) {
    ReportHookException(c, hook);
  }
}

// By index: a system may be added while the others run (physics adds itself
// when the first collider wakes).
template <class F>
void Engine::ForEachSystem(F&& fn) {
  for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].system);
}

void EngineSystem::Keep(Component& c) const { c.keptBy_ |= keepBit_; }
void EngineSystem::Release(Component& c) const { c.keptBy_ &= ~keepBit_; }

uint32_t Engine::KeepBit(size_t systemIndex) {
  if (systemIndex >= 32) throw std::logic_error("An engine runs at most 32 systems.");
  return 1u << systemIndex;
}

Engine::Engine(EngineConfig config) : config_(config), quitting_(std::make_unique<Event<>>()) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  scenes_ = std::make_unique<SceneManagerState>();
}

Engine::~Engine() {
  AnnounceQuit();
  scenes_->TearDownAll();
  ProcessDestroyQueue();
  routines_.Clear();
  scenes_.reset();
  systems_.clear();
  CurrentEngine() = previous_;
}

void Engine::AnnounceQuit() {
  if (quitAnnounced_) return;
  quitAnnounced_ = true;
  try {
    quitting_->Invoke();
  } catch (const std::exception& e) {
    Log::Error("A listener of the application's quitting failed: {0}", e.what());
  } catch (...) {
    Log::Error("A listener of the application's quitting failed");
  }
}

// ---------------------------------------------------------------- frame loop

void Engine::Step(float unscaledDelta) {
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  inFrame_ = true;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.unscaledTime += unscaledDelta;
  time_.deltaTime = std::min(unscaledDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(); });
  RunStarts();
  RunFixedSteps();

  WalkHook(kUpdateWalk, "Update", [](Component& c) { c.Update(); });
  routines_.ResumeFrame(time_.frameCount, time_.time, time_.unscaledTime);
  WalkHook(kLateUpdateWalk, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  ForEachSystem([&](EngineSystem& s) { s.Render(); });
  WalkHook(kRenderWalk, "OnRenderObject", [](Component& c) { c.OnRenderObject(); });

  routines_.ResumeEndOfFrame();
  ForEachSystem([&](EngineSystem& s) { s.EndFrame(); });

  ProcessTimedDestroys();
  ProcessDestroyQueue();
  Compact();
  inFrame_ = false;
  scenes_->ProcessPending();
  Compact();
}

// Components added during the walk wait for the next frame, as do those
// that start later this frame.
template <class F>
void Engine::WalkHook(int hook, const char* name, F call) {
  if (hooksUnsorted_) SortHooks();
  std::vector<Component*>& list = hooks_[static_cast<size_t>(hook)];
  const auto bit = static_cast<unsigned char>(1u << hook);
  const size_t count = list.size();
  auto visit = [&](size_t i) {
    Component* c = list[i];
    if (!c) return;
    // Started, enabled and not going away; bitwise, so that the three flags
    // cost one branch.
    if (!(static_cast<unsigned>(c->started_) & static_cast<unsigned>(c->enableCalled_) &
          ~static_cast<unsigned>(c->destroyRequested_)))
      return;
    Guarded(*c, name, [&] { call(*c); });
    // The base hook ran: the class has nothing to do here, so leave the walk
    // (unless the hook destroyed it at once: its entry is null then).
    if (list[i] == c && !(c->callbacks_ & bit)) {
      list[i] = nullptr;
      c->hookIndex_[hook] = Component::kUnlisted;
      hookGaps_ |= bit;
    }
  };
  size_t i = 0;
  // Components lie far apart in memory (each beside its object); once a
  // list outgrows the near caches, fetch well ahead: the engine's flags and
  // the class's own fields beyond them. A prefetch of a gone (null) entry
  // is harmless. Shorter lists stay cached from frame to frame.
  if (count > kPrefetchFrom)
    for (; i + kPrefetchAhead < count; ++i) {
      const char* ahead = reinterpret_cast<const char*>(list[i + kPrefetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      visit(i);
    }
  for (; i < count; ++i) visit(i);
}

void Engine::StepFrames(int frames, float unscaledDelta) {
  for (int i = 0; i < frames; ++i) Step(unscaledDelta);
}

void Engine::StepSeconds(float seconds, float unscaledDelta) {
  double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Step(unscaledDelta);
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // Components enabled while these Starts run wait for the next frame.
  std::vector<ObjectId> queue;
  queue.swap(startQueue_);
  // In execution order, stable in the order they were enabled; each one is
  // looked up again, as an earlier Start may have destroyed it.
  std::vector<std::pair<int, ObjectId>> starting;
  starting.reserve(queue.size());
  for (ObjectId id : queue)
    if (auto* c = static_cast<Component*>(ObjectTable::Resolve(id))) starting.emplace_back(c->executionOrder_, id);
  std::stable_sort(starting.begin(), starting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, id] : starting) {
    auto* c = static_cast<Component*>(ObjectTable::Resolve(id));
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->enableCalled_ || c->destroyRequested_) continue;
    c->started_ = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
}

void Engine::RunFixedSteps() {
  const double step = time_.fixedDeltaTime;
  fixedAccumulator_ += time_.deltaTime;
  // A little slack so that float deltas summing to a step count as one.
  while (fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    time_.inFixedTimeStep = true;
    time_.fixedTime += step;
    WalkHook(kFixedUpdateWalk, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    ForEachSystem([&](EngineSystem& s) { s.FixedStep(static_cast<float>(step)); });
    routines_.ResumeFixed();
    time_.inFixedTimeStep = false;
  }
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

// ----------------------------------------------------------------- lifecycle

void Engine::ComponentAttached(Component& c) {
  GameObject* g = c.gameObject_;
  if (!g || !g->activeInHierarchy_) return;
  ForEachSystem([&](EngineSystem& s) { s.ComponentAttached(c); });
  if (!c.awoken_) {
    c.awoken_ = true;
    ListHooks(c);
    Guarded(c, "Awake", [&c] { c.Awake(); });
  }
  if (g->activeInHierarchy_ && c.enabled_ && !c.enableCalled_ && !c.destroyRequested_) EnableComponent(c);
}

void Engine::Awaken(GameObject& g) {
  // Components added during these callbacks are handled by ComponentAttached.
  for (size_t i = 0; i < g.components_.size(); ++i) {
    if (!g.activeInHierarchy_) return;
    Component& c = *g.components_[i];
    if (c.destroyRequested_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      ListHooks(c);
      Guarded(c, "Awake", [&c] { c.Awake(); });
      if (!g.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_ && !c.destroyRequested_) EnableComponent(c);
  }
  for (size_t i = 0; i < g.children_.size(); ++i) {
    GameObject& child = *g.children_[i];
    if (child.activeInHierarchy_) Awaken(child);
  }
}

void Engine::ObjectActivated(GameObject& g) { Awaken(g); }

void Engine::ObjectDeactivated(GameObject& g) {
  for (size_t i = 0; i < g.components_.size(); ++i) {
    // An inactive object runs nothing, not even the routines of its disabled
    // components.
    routines_.StopAll(g.components_[i].get());
    DisableComponent(*g.components_[i]);
  }
  for (size_t i = 0; i < g.children_.size(); ++i) ObjectDeactivated(*g.children_[i]);
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (c.enabled_) {
    if (c.awoken_ && c.gameObject_ && c.gameObject_->activeInHierarchy_ && !c.destroyRequested_) EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

void Engine::EnableComponent(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(c.id());
  }
}

void Engine::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  // Routines outlive a disabled component: they check `enabled` themselves.
  Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::WakeScene(Scene& scene) {
  std::vector<GameObject*> roots = scene.GetRootGameObjects();
  for (GameObject* g : roots) g->RefreshActiveInHierarchy();
  for (GameObject* g : roots) {
    if (!ObjectTable::IsAlive(g->id())) continue;
    if (g->activeInHierarchy_) Awaken(*g);
  }
}

// --------------------------------------------------------------- destruction

void Engine::RequestDestroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0.0f && std::isfinite(delay)) {
    timedDestroys_.push_back({object->id(), time_.time + delay});
    return;
  }
  // The game object first: a failed cast to a component costs more.
  if (auto* g = TypeCast<GameObject>(object)) {
    if (g->destroyRequested_) return;
    MarkDestroyRequested(*g);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyRequested_) return;
    c->destroyRequested_ = true;
  }
  destroyQueue_.push_back(object->id());
}

// Nothing in a hierarchy that is going away runs again this frame.
void Engine::MarkDestroyRequested(GameObject& g) {
  g.destroyRequested_ = true;
  for (auto& c : g.components_) c->destroyRequested_ = true;
  for (auto& child : g.children_) MarkDestroyRequested(*child);
}

void Engine::ProcessTimedDestroys() {
  if (timedDestroys_.empty()) return;
  std::vector<TimedDestroy> due;
  std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
    if (t.at > time_.time) return false;
    due.push_back(t);
    return true;
  });
  for (const TimedDestroy& t : due)
    if (Object* o = ObjectTable::Resolve(t.id)) RequestDestroy(o, 0.0f);
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until the queue stays empty.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectId> queue;
    queue.swap(destroyQueue_);
    inDestroyPass_ = true;
    for (ObjectId id : queue)
      if (Object* o = ObjectTable::Resolve(id)) DestroyNow(o);
    inDestroyPass_ = false;
    ReleaseLeaving();
  }
}

void Engine::ReleaseLeaving() {
  std::vector<std::unique_ptr<GameObject>> gone;
  std::vector<ObjectId> parents;
  parents.swap(leavingParents_);
  for (ObjectId id : parents) {
    auto* p = TypeCast<GameObject>(ObjectTable::Resolve(id));
    if (!p) continue;  // went itself, and its children with it
    p->hasLeaving_ = false;
    auto& list = p->children_;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->leaving_) {
        gone.push_back(std::move(list[i]));
      } else {
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
      }
    }
    list.resize(kept);
  }
  // Freed once every list is whole again.
  gone.clear();
}

void Engine::DestroyNow(Object* object) {
  if (auto* g = TypeCast<GameObject>(object))
    DestroyGameObjectNow(*g);
  else if (auto* c = dynamic_cast<Component*>(object))
    DestroyComponentNow(*c);
}

void Engine::Forget(Component& c) {
  routines_.StopAll(&c);
  // Only the systems that keep it, in the order they were added.
  const uint32_t kept = c.keptBy_;
  c.keptBy_ = 0;
  for (uint32_t bits = kept; bits; bits &= bits - 1)
    systems_[static_cast<size_t>(std::countr_zero(bits))].system->ComponentDestroyed(c);
  for (int h = 0; h < kHookCount; ++h) {
    std::vector<Component*>& list = hooks_[static_cast<size_t>(h)];
    uint32_t& index = c.hookIndex_[h];
    if (index < list.size() && list[index] == &c) {
      list[index] = nullptr;
      hookGaps_ |= 1u << h;
    }
    index = Component::kUnlisted;
  }
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject* g = c.gameObject_;
  c.destroyRequested_ = true;
  DisableComponent(c);
  if (c.awoken_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  Forget(c);
  if (!g) return;
  auto& list = g->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Engine::CollectDisable(GameObject& g) {
  for (size_t i = 0; i < g.components_.size(); ++i) DisableComponent(*g.components_[i]);
  for (size_t i = 0; i < g.children_.size(); ++i) CollectDisable(*g.children_[i]);
}

void Engine::CollectDestroy(GameObject& g) {
  for (size_t i = 0; i < g.components_.size(); ++i) {
    Component& c = *g.components_[i];
    c.destroyRequested_ = true;
    if (c.awoken_) {
      c.awoken_ = false;  // OnDestroy only once
      Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    Forget(c);
  }
  for (size_t i = 0; i < g.children_.size(); ++i) CollectDestroy(*g.children_[i]);
}

void Engine::TearDownHierarchy(GameObject& g) {
  g.destroyRequested_ = true;
  CollectDisable(g);
  CollectDestroy(g);
}

void Engine::DestroyGameObjectNow(GameObject& g) {
  TearDownHierarchy(g);
  if (g.parent_ && inDestroyPass_) {
    // Taken out of its parent's list with the pass's others.
    g.leaving_ = true;
    if (!g.parent_->hasLeaving_) {
      g.parent_->hasLeaving_ = true;
      leavingParents_.push_back(g.parent_->id());
    }
    return;
  }
  // Free the subtree: take it out of its parent or scene.
  std::unique_ptr<GameObject> owned;
  if (g.parent_) {
    auto& siblings = g.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &g; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else if (g.scene_) {
    owned = g.scene_->TakeRoot(&g);
  }
}

void Engine::ListHooks(Component& c) {
  c.executionOrder_ = c.ExecutionOrder();
  for (int h = 0; h < kHookCount; ++h) {
    if (!(c.callbacks_ & (1u << h))) continue;
    std::vector<Component*>& list = hooks_[static_cast<size_t>(h)];
    int& last = hookLastOrder_[static_cast<size_t>(h)];
    if (!list.empty() && c.executionOrder_ < last) hooksUnsorted_ = true;
    last = std::max(last, c.executionOrder_);
    c.hookIndex_[h] = static_cast<uint32_t>(list.size());
    list.push_back(&c);
  }
}

// Only the lists with gaps, and in them only from the first gap on.
void Engine::Compact() {
  if (!hookGaps_) return;
  for (int h = 0; h < kHookCount; ++h) {
    if (!(hookGaps_ & (1u << h))) continue;
    std::vector<Component*>& list = hooks_[static_cast<size_t>(h)];
    const auto first = std::find(list.begin(), list.end(), nullptr);
    list.erase(std::remove(first, list.end(), nullptr), list.end());
    for (size_t i = static_cast<size_t>(first - list.begin()); i < list.size(); ++i)
      list[i]->hookIndex_[h] = static_cast<uint32_t>(i);
  }
  hookGaps_ = 0;
}

void Engine::SortHooks() {
  for (int h = 0; h < kHookCount; ++h) {
    std::vector<Component*>& list = hooks_[static_cast<size_t>(h)];
    std::erase(list, nullptr);
    std::stable_sort(list.begin(), list.end(),
                     [](const Component* a, const Component* b) { return a->executionOrder_ < b->executionOrder_; });
    for (size_t i = 0; i < list.size(); ++i) list[i]->hookIndex_[h] = static_cast<uint32_t>(i);
  }
  hooksUnsorted_ = false;
}
