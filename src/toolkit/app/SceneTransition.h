#pragma once
// The covered scene change: activating the transition's object starts its
// covering animation; when the animation reports the screen covered
// (OnPaused) the next scene loads asynchronously, held at 90 % until this
// component has seen that mark, and once the new scene is active the cover
// is lifted. The object survives the change; what becomes of it afterwards
// is the cover animation's own finish setting. A transition with no scene,
// or one that cannot be loaded, logs an error and uncovers instead of
// staying covered for ever.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"

class ActivableAnimation;
class AsyncOperation;
class Scene;

class SceneTransition : public Component {
 public:
  Handle<ActivableAnimation> animation;
  std::string sceneName;
  Float progress{0.0f};
  std::shared_ptr<AsyncOperation> asyncOperation;  // never cleared
  float startTime = 0.0f;                          // real time at the start

  static void DescribeType(Reflect::TypeBuilder<SceneTransition>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnAnimationPaused();
  void OnActiveSceneChanged(Scene* previous, Scene* next);
  void Uncover();

  EventToken pausedToken_ = 0;
  Handle<ActivableAnimation> subscribed_;
  EventToken sceneToken_ = 0;
};

// Points a transition at another scene (it does not start it).
class ChangeSceneTransitionOnClick : public Component {
 public:
  Handle<SceneTransition> sceneTransition;
  std::string sceneName;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ChangeSceneTransitionOnClick>& t);
};
