/*
 * Translates a flag into tween plays and, on request, the tween's finish back into the flag.
 * OnIsOnChanged picks the play direction from the new value; OnTweenFinished writes the flag when
 * disableOnTweenFinish is set. The finish is heard only while the component is enabled.
 */
#include "toolkit/activable/BindableTween.h"

#include "engine/reflect/TypeBuilder.h"

void BindableTween::OnEnable() {
  BindableBehaviour::OnEnable();
  if (TweenBase* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

void BindableTween::OnDisable() {
  BindableBehaviour::OnDisable();
  finished_.Unsubscribe();
}

void BindableTween::OnIsOnChanged(bool value) {
  // With direction set to Reverse, on plays in reverse and off plays forward. resetToBeginning
  // applies to both.
  if (TweenBase* t = tween.Get()) t->Play(resetToBeginning, value ? direction : TweenBase::Invert(direction));
}

void BindableTween::OnTweenFinished() {
  if (!disableOnTweenFinish) return;
  TweenBase* t = tween.Get();
  // The flag stays on only if the tween is tweening again by now, for instance restarted by
  // another listener; a missing tween turns it off.
  isOn.SetValue(t && t->state == TweenBase::State::Tweening);
}

void BindableTween::DescribeType(Reflect::TypeBuilder<BindableTween>& t) {
  t.Base<BindableBehaviour>();
  t.Field("tween", &BindableTween::tween);
  t.Field("resetToBeginning", &BindableTween::resetToBeginning);
  t.Field("direction", &BindableTween::direction);
  t.Field("disableOnTweenFinish", &BindableTween::disableOnTweenFinish);
  t.Field("isOn", &BindableTween::isOn);
  t.Method("Set", &BindableTween::Set);
  t.Method("OnIsOnChanged", &BindableTween::OnIsOnChanged, Reflect::Access::Private);
}

REGISTER_TYPE(BindableTween)
