/*
 * Runs a scene change behind a covering animation, driven by two events and a per-frame poll.
 * Start shows the cover, the animation's pause event starts the load, Update releases it at the
 * 0.9 mark, and the scene change event lifts the cover. The operation pointer tells the stages
 * apart: it is null until a load has begun, and since it stays set, one object carries out one
 * load. Both error paths end in Uncover, so the player is not left behind the cover.
 */
#include "toolkit/app/SceneTransition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Escape.h"
#include "toolkit/activable/ActivableAnimation.h"

void SceneTransition::OnEnable() {
  sceneToken_ = SceneManager::activeSceneChanged().Add(this, &SceneTransition::OnActiveSceneChanged);
  if (ActivableAnimation* a = animation.Get()) {
    // Remembers which animation was subscribed to, because `animation` is a public field and may
    // point elsewhere by the time OnDisable runs.
    subscribed_ = a;
    pausedToken_ = a->OnPaused.Add(this, &SceneTransition::OnAnimationPaused);
  }
}

void SceneTransition::OnDisable() {
  SceneManager::activeSceneChanged().Remove(sceneToken_);
  // The handle gives null once the animation is gone, and then there is nothing to unsubscribe
  // from.
  if (ActivableAnimation* a = subscribed_.Get()) a->OnPaused.Remove(pausedToken_);
  subscribed_ = nullptr;
  sceneToken_ = pausedToken_ = 0;
}

void SceneTransition::Start() {
  // A Single load removes the old scene's objects; without this the transition would go with them
  // before it could lift the cover.
  SceneManager::DontDestroyOnLoad(*gameObject());
  if (ActivableAnimation* a = animation.Get()) a->gameObject()->SetActive(true);
  startTime = Time::realtimeSinceStartup();
}

void SceneTransition::OnAnimationPaused() {
  // Further pauses of the animation must not start a second load.
  if (asyncOperation) return;
  if (sceneName.empty()) {
    Log::Error("Scene transition {0} has no scene to load", name());
    Uncover();
    return;
  }
  try {
    asyncOperation = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Single);
  } catch (const SceneLoadError& e) {
    Log::Error("Scene transition {0} cannot load {1}: {2}", name(), EscapeForMessage(sceneName), e.what());
    Uncover();
    return;
  }
  // Keeps the new scene back until Update has published the progress at 0.9 at least once.
  asyncOperation->allowSceneActivation = false;
}

void SceneTransition::Update() {
  if (!asyncOperation) return;
  progress.SetValue(asyncOperation->progress());
  // At progress 0.5 nothing happens; at 0.9 activation is allowed, and the first condition then
  // keeps this from running again.
  if (!asyncOperation->allowSceneActivation && !asyncOperation->isDone() && asyncOperation->progress() >= 0.9f)
    asyncOperation->allowSceneActivation = true;
}

void SceneTransition::OnActiveSceneChanged(Scene*, Scene*) {
  Log::Info("loading complete in {0}s", Time::realtimeSinceStartup() - startTime);
  Uncover();
}

void SceneTransition::Uncover() {
  if (ActivableAnimation* a = animation.Get()) a->Deactivate();
}

void SceneTransition::DescribeType(Reflect::TypeBuilder<SceneTransition>& t) {
  t.Base<Component>();
  t.Field("animation", &SceneTransition::animation);
  t.Field("sceneName", &SceneTransition::sceneName);
  t.Field("progress", &SceneTransition::progress);
  t.Field("startTime", &SceneTransition::startTime).serialized = false;
}

void ChangeSceneTransitionOnClick::OnClick() {
  // The transition reads its scene name when the cover animation pauses, so a click after that
  // moment no longer changes which scene loads.
  if (SceneTransition* s = sceneTransition.Get()) s->sceneName = sceneName;
}

void ChangeSceneTransitionOnClick::DescribeType(Reflect::TypeBuilder<ChangeSceneTransitionOnClick>& t) {
  t.Base<Component>();
  t.Field("sceneTransition", &ChangeSceneTransitionOnClick::sceneTransition);
  t.Field("sceneName", &ChangeSceneTransitionOnClick::sceneName);
  t.Method("OnClick", &ChangeSceneTransitionOnClick::OnClick);
}

REGISTER_TYPE(SceneTransition)
REGISTER_TYPE(ChangeSceneTransitionOnClick)
