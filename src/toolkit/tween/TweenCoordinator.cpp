/*
 * Runs a list of tweens as one and raises a single event at the end. OnEnable subscribes
 * CountFinish to each living tween, Play sets the count and starts them, and the finishes bring it
 * down to 0. Durations and delays stay with the tweens themselves.
 */
#include "toolkit/tween/TweenCoordinator.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void TweenCoordinator::Play(bool resetToBeginning, TweenBase::Direction direction) {
  // An empty slot in the list would never finish, so it is not counted.
  activeTweenCount = static_cast<int>(
      std::count_if(tweens.begin(), tweens.end(), [](const Handle<TweenBase>& h) { return h.IsAlive(); }));
  for (const Handle<TweenBase>& h : tweens)
    if (TweenBase* t = h.Get()) t->Play(resetToBeginning, direction);
}

void TweenCoordinator::Stop() {
  for (const Handle<TweenBase>& h : tweens)
    if (TweenBase* t = h.Get()) t->SetEnabled(false);
}

// Play(false) keeps the present progress, and the zero duration gives a rate so high that a step
// passes the end. The real duration can return at once because Play has already turned it into
// amountPerDelta.
void TweenCoordinator::Reset(bool resetToEnd) {
  for (const Handle<TweenBase>& h : tweens) {
    TweenBase* t = h.Get();
    if (!t) continue;
    float kept = t->duration;
    t->duration = 0.0f;
    t->Play(false, resetToEnd ? TweenBase::Direction::Forward : TweenBase::Direction::Reverse);
    t->duration = kept;
  }
}

// Delays are not included.
float TweenCoordinator::Duration() const {
  float longest = 0.0f;
  for (const Handle<TweenBase>& h : tweens)
    if (const TweenBase* t = h.Get()) longest = std::max(longest, t->duration);
  return longest;
}

// The check only warns, and is skipped when the first slot is empty. It runs before playOnStart
// starts anything.
void TweenCoordinator::Start() {
  if (checkForInconsistencies && !tweens.empty() && tweens[0].IsAlive()) {
    const float first = tweens[0]->duration;
    for (size_t i = 1; i < tweens.size(); ++i) {
      const TweenBase* t = tweens[i].Get();
      if (t && t->duration != first)
        Log::Warning("Tween {0} has a duration {1} that differs from first tween {2}", i, t->duration, first);
    }
  }
  if (playOnStart) Play(true, TweenBase::Direction::Forward);
}

// Tweens added to the list later are not counted until the next enable.
void TweenCoordinator::OnEnable() {
  subscriptions_->clear();
  for (const Handle<TweenBase>& h : tweens)
    if (TweenBase* t = h.Get()) subscriptions_->push_back({h, t->OnFinished.Add([this] { CountFinish(); })});
}

// Goes by the stored handles, not by `tweens`, which may have changed since OnEnable.
void TweenCoordinator::OnDisable() {
  for (const Subscription& s : *subscriptions_)
    if (TweenBase* t = s.tween.Get()) t->OnFinished.Remove(s.token);
  subscriptions_->clear();
}

// Only the step from 1 to 0 raises the event; a finish arriving at 0 takes the count to -1
// silently.
void TweenCoordinator::CountFinish() {
  int before = activeTweenCount--;
  if (before == 1) OnFinished.Invoke();
}

void TweenCoordinator::DescribeType(Reflect::TypeBuilder<TweenCoordinator>& t) {
  t.Base<Component>();
  t.Field("tweens", &TweenCoordinator::tweens);
  t.Field("checkForInconsistencies", &TweenCoordinator::checkForInconsistencies);
  t.Field("playOnStart", &TweenCoordinator::playOnStart);
  t.EventMember("OnFinished", &TweenCoordinator::OnFinished);
  t.Field("activeTweenCount", &TweenCoordinator::activeTweenCount).serialized = false;
  t.Method("Play", &TweenCoordinator::Play);
  t.Method("Stop", &TweenCoordinator::Stop);
  t.Method("Reset", &TweenCoordinator::Reset);
  t.Method("Duration", &TweenCoordinator::Duration);
}

REGISTER_TYPE(TweenCoordinator)
