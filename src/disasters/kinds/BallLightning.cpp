/*
 * Moves a scaled ball along a tween and removes it when the tween ends. Enabling subscribes to the
 * tween's finish event, starting launches the tween, and the event leads to the clean-up that
 * destroys the object.
 */
#include "disasters/kinds/BallLightning.h"

#include "engine/core/GameObject.h"
#include "toolkit/tween/TransformTweens.h"

void BallLightning::Start() {
  scale = scaleRange.Lerp(Intensity());
  transform().SetLocalScale(Vector3(scale, scale, scale));
  InitiateAllSubsystems();
  if (TweenTransform* tween = tweenTransform.Get()) {
    // The duration is set before the tween starts, so this run uses it.
    tween->duration = duration;
    tween->Tween(start, end, true);
  }
}

void BallLightning::OnEnable() {
  if (TweenTransform* tween = tweenTransform.Get()) {
    listenedTo_ = tween;
    finishedToken_ = tween->OnFinished.Add([this] { Finish(); });
  }
}

void BallLightning::OnDisable() {
  // The remembered tween is used, not the public field, so the token goes back to the tween that
  // issued it even if the field has changed.
  if (TweenTransform* tween = listenedTo_.Get()) tween->OnFinished.Remove(finishedToken_);
  listenedTo_ = nullptr;
}

void BallLightning::Finish() {
  StopAllRoutines();
  DismissAllSubsystems();
  Object::Destroy(gameObject());
}

void BallLightning::DescribeType(Reflect::TypeBuilder<BallLightning>& t) {
  t.Base<ScalableSystem>();
  t.FullName("BallLightning");
  t.Field("tweenTransform", &BallLightning::tweenTransform);
  t.Field("scaleRange", &BallLightning::scaleRange);
  t.Field("duration", &BallLightning::duration);
  t.Field("start", &BallLightning::start).serialized = false;
  t.Field("end", &BallLightning::end).serialized = false;
}

REGISTER_TYPE(BallLightning)
