/*
 * Shows and hides through either an animator or a tween, with one shared ending. Showing activates
 * the driver's object; the plain class hides by firing a trigger and waits for Finished() to be
 * called, while the tween class calls Finished() itself as soon as it is hidden. Finished() tells
 * its listeners and then deactivates, destroys or leaves objectToDisable. The tween's finish is
 * heard only between OnEnable and OnDisable.
 */
#include "toolkit/activable/ActivableAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/tween/TweenBase.h"

void ActivableAnimation::OnActivate() {
  if (Animator* a = target.Get()) a->gameObject()->SetActive(true);
}

void ActivableAnimation::OnDeactivate() {
  // Without parameters there is no trigger to fire: the hide must be
  // started some other way.
  Animator* a = target.Get();
  if (a && a->parameterCount() > 0) a->SetTrigger(trigger);
}

void ActivableAnimation::Paused() { OnPaused.Invoke(); }

void ActivableAnimation::Finished() {
  // Listeners run before the object is touched, and objectToDisable is read after them, so a
  // listener can still change or clear it. Without an object the event is all that happens,
  // whatever the behavior says.
  OnFinished.Invoke();
  GameObject* g = objectToDisable.Get();
  if (!g) return;
  switch (onFinishedBehavior) {
    case OnFinishedBehavior::Deactivate: g->SetActive(false); break;
    case OnFinishedBehavior::Destroy: Object::Destroy(g); break;
    case OnFinishedBehavior::None: break;
  }
}

void ActivableAnimation::DescribeType(Reflect::TypeBuilder<ActivableAnimation>& t) {
  t.Base<Activable>();
  t.Field("target", &ActivableAnimation::target);
  t.Field("trigger", &ActivableAnimation::trigger);
  t.Field("onFinishedBehavior", &ActivableAnimation::onFinishedBehavior);
  t.Field("objectToDisable", &ActivableAnimation::objectToDisable);
  t.EventMember("OnPaused", &ActivableAnimation::OnPaused);
  t.EventMember("OnFinished", &ActivableAnimation::OnFinished);
  t.Method("Paused", &ActivableAnimation::Paused);
  t.Method("Finished", &ActivableAnimation::Finished);
}

void ActivableAnimationTween::OnEnable() {
  // The tween's finish means the showing is complete, so it leads to Paused() and not to
  // Finished(), which would apply onFinishedBehavior at the end of the show.
  if (TweenBase* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { Paused(); });
}

void ActivableAnimationTween::OnDisable() { finished_.Unsubscribe(); }

void ActivableAnimationTween::OnActivate() {
  if (TweenBase* t = tween.Get()) t->gameObject()->SetActive(true);
}

void ActivableAnimationTween::OnDeactivate() { Finished(); }

void ActivableAnimationTween::DescribeType(Reflect::TypeBuilder<ActivableAnimationTween>& t) {
  t.Base<ActivableAnimation>();
  t.Field("tween", &ActivableAnimationTween::tween);
}

REGISTER_TYPE(ActivableAnimation)
REGISTER_TYPE(ActivableAnimationTween)

REFLECT_INSTANTIATE(ActivableAnimation)
