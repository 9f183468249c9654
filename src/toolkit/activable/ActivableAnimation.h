#pragma once
// An activable shown by an animator: showing activates the animator's
// object (it plays from its entry state); hiding fires the animator's
// trigger (by default "Dismiss"), but only on an animator that has
// parameters. The authored clips call Paused() (the cover is complete, for
// instance) and Finished(), which applies `onFinishedBehavior` to
// `objectToDisable`.
#include <string>

#include "engine/core/Event.h"
#include "engine/reflect/EnumInfo.h"
#include "toolkit/activable/Activable.h"
#include "toolkit/activable/FinishSubscription.h"
#include "engine/reflect/ReflectExtern.h"

class Animator;
class TweenBase;

class ActivableAnimation : public Activable {
 public:
  REFLECT_NESTED_ENUM(OnFinishedBehavior, int, None = 0, Deactivate = 1, Destroy = 2)

  Handle<Animator> target;
  std::string trigger = "Dismiss";
  OnFinishedBehavior onFinishedBehavior = OnFinishedBehavior::None;
  Handle<GameObject> objectToDisable;
  Event<> OnPaused;
  Event<> OnFinished;

  void Paused();
  void Finished();

  static void DescribeType(Reflect::TypeBuilder<ActivableAnimation>& t);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

// The same contract driven by a tween: showing activates the tween's object,
// the tween's finish counts as Paused(), and hiding finishes at once.
class ActivableAnimationTween : public ActivableAnimation {
 public:
  Handle<TweenBase> tween;

  static void DescribeType(Reflect::TypeBuilder<ActivableAnimationTween>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  FinishSubscription finished_;
};

REFLECT_EXTERN(ActivableAnimation)
