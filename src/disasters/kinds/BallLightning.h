#pragma once
// The small ball a lightning rod sends from its tip down to the ground after
// a strike: sized by the strike's category, it travels from `start` to `end`
// over `duration` seconds and then dismisses its parts and goes.
#include "engine/math/Vector3.h"
#include "foundation/util/Range.h"
#include "toolkit/effects/ScalableSystem.h"

class TweenTransform;

class BallLightning : public ScalableSystem {
 public:
  Handle<TweenTransform> tweenTransform;  // a position tween
  Range scaleRange{1.0f, 1.0f};
  float duration = 0.5f;
  Vector3 start;
  Vector3 end;
  float scale = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<BallLightning>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Finish();

  Handle<TweenTransform> listenedTo_;
  EventToken finishedToken_{};
};
