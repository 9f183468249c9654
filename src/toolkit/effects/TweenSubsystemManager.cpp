/*
 * Ties the life of a part to its tween: the finished event, subscribed while the component is
 * enabled, leads to End. The stored direction tells a finished forward play from a finished
 * backward one.
 */
#include "toolkit/effects/TweenSubsystemManager.h"

void TweenSubsystemManager::OnEnable() {
  if (TweenBase* t = tween.Get()) {
    *token_ = t->OnFinished.Add([this] { OnTweenFinished(); });
    *subscribed_ = t;
  }
}

void TweenSubsystemManager::OnDisable() {
  if (TweenBase* t = subscribed_->Get()) t->OnFinished.Remove(*token_);
  *subscribed_ = nullptr;
}

void TweenSubsystemManager::Initiate() {
  TweenBase* t = tween.Get();
  if (!t) return;
  direction = TweenBase::Direction::Forward;
  t->Play(true, TweenBase::Direction::Forward);
}

void TweenSubsystemManager::Dismiss() {
  if (isDismissed) return;
  if (reparent) MoveToGrandparent();
  // A dismissed one-shot part is not reversed; its forward play runs on and ends it.
  if (!oneShot)
    if (TweenBase* t = tween.Get()) {
      direction = TweenBase::Direction::Reverse;
      t->Play(false, TweenBase::Direction::Reverse);
    }
  isDismissed = true;
}

void TweenSubsystemManager::OnTweenFinished() {
  if (direction == TweenBase::Direction::Reverse || oneShot) End();
}

void TweenSubsystemManager::DescribeType(Reflect::TypeBuilder<TweenSubsystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("tween", &TweenSubsystemManager::tween);
  t.Field("reparent", &TweenSubsystemManager::reparent);
  t.Field("oneShot", &TweenSubsystemManager::oneShot);
  t.Field("direction", &TweenSubsystemManager::direction);
}

REGISTER_TYPE(TweenSubsystemManager)
