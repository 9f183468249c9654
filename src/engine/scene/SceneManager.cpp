/*
 * Loads, swaps and unloads scenes for the current engine. The static functions forward to the
 * engine's SceneManagerState, while the registered builders are shared by the whole process. A
 * load requested during a frame is queued and carried out by ProcessPending; otherwise it runs at
 * once. Both ways end in LoadNow, which builds the scene while it is still Loading, marks it
 * Loaded, wakes its objects and then raises sceneLoaded. Objects that must outlive loads sit in a
 * separate surviving scene that is not in the list of loaded ones.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Validation.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Log.h"
#include "engine/text/Escape.h"

namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& SceneBuilders() {
  // A static inside the function exists from the first call on, so scenes can be registered during
  // static initialization in other source files. The transparent comparison allows lookups by
  // string_view without making a string.
  static std::map<std::string, SceneManager::Builder, std::less<>> builders;
  return builders;
}
SceneManagerState& State() {
  Engine* e = Engine::Current();
  if (!e) throw std::logic_error("scene management needs a running engine");
  return e->scenes();
}
}  // namespace

// ------------------------------------------------------------ static facade

void SceneManager::RegisterScene(std::string name, Builder builder) {
  SceneBuilders()[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
  return SceneBuilders().find(name) != SceneBuilders().end() || SceneFile::Exists(name);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { State().Load(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  return State().LoadAsync(name, mode);
}

void SceneManager::ReloadActiveScene() {
  // The name is copied because a Single load destroys the scene that holds it.
  std::string name = State().active().name();
  State().Load(name, LoadSceneMode::Single);
}

void SceneManager::UnloadScene(Scene& scene) { State().Unload(scene); }
Scene* SceneManager::GetActiveScene() {
  Engine* e = Engine::Current();
  return e ? &e->scenes().active() : nullptr;
}
void SceneManager::SetActiveScene(Scene& scene) { State().SetActive(scene); }

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (const auto& s : e->scenes().loaded())
    if (s->isLoaded()) out.push_back(s.get());
  return out;
}

int SceneManager::sceneCount() { return static_cast<int>(LoadedScenes().size()); }

std::vector<Scene*> SceneManager::SearchOrder() {
  std::vector<Scene*> out = LoadedScenes();
  if (Engine* e = Engine::Current()) out.push_back(&e->scenes().surviving());
  return out;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  GameObject* g = &object;
  if (g->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects; {0} is kept with its root", g->name());
    while (g->parent()) g = g->parent();
  }
  SceneManagerState& state = State();
  Scene* from = g->scene();
  if (!from || from == &state.surviving()) return;
  // Ownership passes from the old scene to the surviving one before the scene pointers of the
  // whole hierarchy are updated. The object itself stays at the same address, so g remains valid.
  std::unique_ptr<GameObject> owned = from->TakeRoot(g);
  if (!owned) return;
  state.surviving().AddRoot(std::move(owned));
  g->SetSceneRecursive(&state.surviving());
}

Event<Scene&>& SceneManager::sceneLoaded() { return State().sceneLoaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return State().sceneUnloaded; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return State().activeSceneChanged; }

// ------------------------------------------------------------- engine state

SceneManagerState::SceneManagerState() {
  surviving_ = std::make_unique<Scene>("DontDestroyOnLoad", Scene::State::Loaded);
  templates_ = std::make_unique<Scene>("Templates", Scene::State::Dormant);
  loaded_.push_back(std::make_unique<Scene>("Untitled", Scene::State::Loaded));
  active_ = loaded_.back().get();
}

SceneManagerState::~SceneManagerState() = default;

Scene& SceneManagerState::TargetForNewObjects() {
  // While a builder runs, the scene under construction comes before the active one. In an additive
  // load another scene is still active, and new objects would otherwise land there.
  if (building_) return *building_;
  if (active_) return *active_;
  return *surviving_;
}

void SceneManagerState::SetActive(Scene& scene) {
  if (active_ == &scene) return;
  Scene* previous = active_;
  active_ = &scene;
  activeSceneChanged(previous, &scene);
}

void SceneManagerState::Load(std::string_view name, LoadSceneMode mode) {
  // An unknown name throws here, at the caller, and not later when the queued load is carried out.
  if (!SceneManager::HasScene(name))
    throw SceneLoadError("Scene '" + EscapeForMessage(name) + "' is neither registered nor found as a data file");
  Engine* e = Engine::Current();
  if (e && e->inFrame())
    pending_.push_back({std::string(name), mode});
  else
    LoadNow(std::string(name), mode);
}

std::shared_ptr<AsyncOperation> SceneManagerState::LoadAsync(std::string_view name, LoadSceneMode mode) {
  if (!SceneManager::HasScene(name))
    throw SceneLoadError("Scene '" + EscapeForMessage(name) + "' is neither registered nor found as a data file");
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = std::string(name);
  op->mode_ = mode;
  operations_.push_back(op);
  return op;
}

void SceneManagerState::Build(Scene& scene) {
  auto it = SceneBuilders().find(scene.name());
  if (it != SceneBuilders().end())
    it->second(scene);
  else
    SceneFile::Build(scene.name(), scene);
}

// Scenes outside the loaded list, such as the surviving one, are ignored. The order matters: the
// hierarchies are torn down and listeners are told while the Scene object still exists, and it is
// freed last.
void SceneManagerState::Unload(Scene& scene) {
  Engine* e = Engine::Current();
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == loaded_.end()) return;
  scene.state_ = Scene::State::Unloading;
  // Roots whose destruction is still pending are torn down too: their scene
  // frees them now, and physics and routines must hear of it first.
  for (GameObject* root : scene.AllRoots()) e->TearDownHierarchy(*root);
  sceneUnloaded(scene);
  std::unique_ptr<Scene> owned = std::move(*it);
  // Moving the pointer out left a null in the list, and that null marks the slot to erase.
  loaded_.erase(std::find(loaded_.begin(), loaded_.end(), nullptr));
  if (active_ == owned.get()) {
    active_ = nullptr;
    // The first scene still loaded becomes active, or none if there is none. activeSceneChanged is
    // not raised for this.
    for (auto& s : loaded_)
      if (s->isLoaded()) {
        active_ = s.get();
        break;
      }
  }
  owned.reset();
}

void SceneManagerState::LoadNow(const std::string& name, LoadSceneMode mode) {
  Engine* e = Engine::Current();
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    // Unload erases from loaded_, so the loop runs over a copy of the pointers.
    for (auto& s : loaded_) old.push_back(s.get());
    for (Scene* s : old) Unload(*s);
  }
  loaded_.push_back(std::make_unique<Scene>(name, Scene::State::Loading));
  Scene* scene = loaded_.back().get();
  building_ = scene;
  try {
    Build(*scene);
  } catch (const std::exception& ex) {
    // Cleared before the half-built scene is unloaded, so that building_ never points to a freed
    // scene. The message is copied first and passed on in the new error.
    building_ = nullptr;
    std::string message = ex.what();
    Unload(*scene);
    throw SceneLoadError("Failed to load scene '" + EscapeForMessage(name) + "': " + message);
  }
  building_ = nullptr;
  if (e->config().validateAuthoredData) Validation::RunScene(*scene);
  scene->state_ = Scene::State::Loaded;
  if (mode == LoadSceneMode::Single || !active_) {
    // After a Single load has unloaded the old scenes, active_ is normally null, so listeners then
    // get null as the previous scene.
    Scene* previous = active_;
    active_ = scene;
    activeSceneChanged(previous, scene);
  }
  e->time().levelLoadTime = e->time().time;
  e->WakeScene(*scene);
  sceneLoaded(*scene);
}

void SceneManagerState::ProcessPending() {
  std::vector<PendingLoad> pending;
  // Swapping empties the queue first. Loads requested by the scenes being loaded here wait for the
  // next call and cannot disturb this loop.
  pending.swap(pending_);
  for (const PendingLoad& p : pending) LoadNow(p.name, p.mode);

  std::vector<std::shared_ptr<AsyncOperation>> ops = operations_;
  for (auto& op : ops) {
    // An operation needs at least two calls: the first moves progress to 0.9, a later one loads
    // the scene if activation is allowed. One requested in frame 10 is thus at 0.9 at the end of
    // frame 10 and loads at the end of frame 11 at the earliest.
    if (!op->prepared_) {
      op->prepared_ = true;
      op->progress_ = 0.9f;
      continue;
    }
    if (!op->allowSceneActivation) continue;
    // Removed before the load, so that one that throws is not tried again. The loop runs over a
    // copy of the list and is not affected.
    std::erase(operations_, op);
    LoadNow(op->name_, op->mode_);
    op->progress_ = 1.0f;
    op->done_ = true;
    op->completed(*op);
  }
}

void SceneManagerState::TearDownAll() {
  Engine* e = Engine::Current();
  std::vector<Scene*> all;
  for (auto& s : loaded_) all.push_back(s.get());
  for (Scene* s : all) Unload(*s);
  for (GameObject* root : surviving_->AllRoots()) e->TearDownHierarchy(*root);
  // Empty scenes take the place of the old ones, so surviving() and templates() still refer to a
  // valid scene afterwards.
  surviving_.reset();
  surviving_ = std::make_unique<Scene>("DontDestroyOnLoad", Scene::State::Loaded);
  templates_.reset();
  templates_ = std::make_unique<Scene>("Templates", Scene::State::Dormant);
  operations_.clear();
  pending_.clear();
}
