/*
 * Starts scene loads for two components and a static helper. Both components keep the
 * AsyncOperation they get from StartLoad, and that pointer doubles as the guard against a second
 * load. Their Update copies the load's progress into an observable each frame, and Activate
 * releases a load that was started with activation held back. The synchronous paths keep nothing,
 * since the load is requested in a single call.
 */
#include "toolkit/app/SceneLoaders.h"

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"

namespace {
// Only 1 means additive; 0, 2 or -1 all give Single.
LoadSceneMode ModeOf(int mode) { return mode == 1 ? LoadSceneMode::Additive : LoadSceneMode::Single; }

// A failed load comes back as null, so the caller's asyncOperation stays empty and a later attempt
// is not blocked by the guard.
std::shared_ptr<AsyncOperation> StartLoad(const std::string& name, int mode) {
  try {
    return SceneManager::LoadSceneAsync(name, ModeOf(mode));
  } catch (const SceneLoadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}
}  // namespace

void LoadSceneOnClick::OnClick() {
  if (sceneName.empty()) return;
  if (!isAsync) {
    try {
      SceneManager::LoadScene(sceneName, ModeOf(mode));
    } catch (const SceneLoadError& e) {
      Log::Error(e.what());
    }
    return;
  }
  // The operation is kept after it finishes too, so this component starts at most one successful
  // asynchronous load.
  if (asyncOperation) return;
  asyncOperation = StartLoad(sceneName, mode);
  if (asyncOperation) asyncOperation->allowSceneActivation = activate;
}

void LoadSceneOnClick::Activate() {
  if (asyncOperation) asyncOperation->allowSceneActivation = true;
}

void LoadSceneOnClick::Update() {
  if (asyncOperation) progress.SetValue(asyncOperation->progress());
}

void LoadSceneOnClick::DescribeType(Reflect::TypeBuilder<LoadSceneOnClick>& t) {
  t.Base<Component>();
  t.Field("sceneName", &LoadSceneOnClick::sceneName);
  t.Field("mode", &LoadSceneOnClick::mode);
  t.Field("isAsync", &LoadSceneOnClick::isAsync);
  t.Field("activate", &LoadSceneOnClick::activate);
  t.Field("progress", &LoadSceneOnClick::progress);
  t.Method("OnClick", &LoadSceneOnClick::OnClick);
  t.Method("Activate", &LoadSceneOnClick::Activate);
}

void LoadSceneAsync::Start() {
  if (sceneName.empty() || asyncOperation) return;
  asyncOperation = StartLoad(sceneName, mode);
  // Copies the flag once; setting `activate` later does not release the load, only Activate()
  // does.
  if (asyncOperation) asyncOperation->allowSceneActivation = activate.Value();
}

void LoadSceneAsync::Update() {
  if (!asyncOperation) return;
  progress.SetValue(asyncOperation->progress());
  // A load that may not activate stops at 0.9 and is not done, so 0.9 is the ready mark and
  // waiting for 1.0 would never end. `isLoaded` is never set back to false here.
  if (!activate.Value() && !asyncOperation->isDone() && asyncOperation->progress() >= 0.9f) isLoaded.SetValue(true);
}

void LoadSceneAsync::Activate() {
  if (asyncOperation) asyncOperation->allowSceneActivation = true;
}

void LoadSceneAsync::DescribeType(Reflect::TypeBuilder<LoadSceneAsync>& t) {
  t.Base<Component>();
  t.Field("sceneName", &LoadSceneAsync::sceneName);
  t.Field("mode", &LoadSceneAsync::mode);
  t.Field("activate", &LoadSceneAsync::activate);
  t.Field("progress", &LoadSceneAsync::progress);
  t.Field("isLoaded", &LoadSceneAsync::isLoaded);
  t.Method("Activate", &LoadSceneAsync::Activate);
}

void SceneHelpers::ReloadCurrentScene(int mode) {
  Scene* active = SceneManager::GetActiveScene();
  if (!active) return;
  std::string name = active->name();  // the scene goes away in the load
  SceneManager::LoadScene(name, ModeOf(mode));
}

REGISTER_TYPE(LoadSceneOnClick)
REGISTER_TYPE(LoadSceneAsync)
