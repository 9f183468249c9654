/*
 * Keeps one object's visibility in step with a tween that plays forward to show and in reverse to
 * hide. Each request stores its direction and starts the tween; the finish handler, subscribed
 * while the component is enabled, reads that direction to tell a completed show from a completed
 * hide.
 */
#include "toolkit/activable/ActivableTransition.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

void ActivableTransition::OnEnable() {
  if (TweenBase* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

void ActivableTransition::OnDisable() { finished_.Unsubscribe(); }

void ActivableTransition::OnActivate() {
  // Stored before Play, so that a finish is judged by the newest request. The object is activated
  // before the tween starts, which lets OnEnable subscribe in time to hear that finish.
  direction = TweenBase::Direction::Forward;
  gameObject()->SetActive(true);
  if (TweenBase* t = tween.Get()) t->Play(false, TweenBase::Direction::Forward);
}

void ActivableTransition::OnDeactivate() {
  direction = TweenBase::Direction::Reverse;
  if (TweenBase* t = tween.Get()) t->Play(false, TweenBase::Direction::Reverse);
}

void ActivableTransition::OnTweenFinished() {
  // Hidden halfway through a show, the direction is already Reverse, so the next finish applies
  // the behavior; shown again before that finish, it is Forward and the object stays.
  if (direction == TweenBase::Direction::Forward) return;
  switch (onFinishedBehavior) {
    case OnFinishedBehavior::Deactivate: gameObject()->SetActive(false); break;
    case OnFinishedBehavior::Destroy: Object::Destroy(gameObject()); break;
    case OnFinishedBehavior::None: break;
  }
}

void ActivableTransition::DescribeType(Reflect::TypeBuilder<ActivableTransition>& t) {
  t.Base<Activable>();
  t.Field("tween", &ActivableTransition::tween);
  t.Field("direction", &ActivableTransition::direction);
  t.Field("onFinishedBehavior", &ActivableTransition::onFinishedBehavior);
}

REGISTER_TYPE(ActivableTransition)
