/*
 * Runs one endless random turn: Start launches a routine that draws an angle, hands the tween a
 * start and an end rotation, then sleeps.
 */
#include "toolkit/activable/TweenRandomizer.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/tween/TransformTweens.h"

void TweenRandomizer::Start() { StartRoutine(Cycle()); }

Routine TweenRandomizer::Cycle() {
  while (enabled()) {
    float angle = angleRange.Random();
    // Looked up anew in each cycle; with no tween the turn is skipped, but the wait still runs.
    if (TweenTransform* t = tweenTransform.Get()) {
      GameObject* moved = t->transformTarget.Get();
      // Without a moved object the turn starts from zero angles.
      Vector3 from = moved ? moved->transform().localEulerAngles() : Vector3();
      t->Tween(from, angleAxis * angle, true, TweenBase::Direction::Forward);
    }
    co_await WaitForSeconds(durationRange.Random());
  }
}

void TweenRandomizer::DescribeType(Reflect::TypeBuilder<TweenRandomizer>& t) {
  t.Base<Component>();
  t.Field("tweenTransform", &TweenRandomizer::tweenTransform);
  t.Field("durationRange", &TweenRandomizer::durationRange);
  t.Field("angleRange", &TweenRandomizer::angleRange);
  t.Field("angleAxis", &TweenRandomizer::angleAxis);
}

REGISTER_TYPE(TweenRandomizer)
