#pragma once
// A restless random rotation: each cycle turns the tween's object from its
// current angles to `angleAxis` times a random angle, then waits a random
// time of game time. A cycle that finds the component disabled ends it for
// good; enabling it again does not restart it.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"

class TweenTransform;

class TweenRandomizer : public Component {
 public:
  Handle<TweenTransform> tweenTransform;
  Range durationRange;
  Range angleRange;
  Vector3 angleAxis;

  static void DescribeType(Reflect::TypeBuilder<TweenRandomizer>& t);

 protected:
  void Start() override;

 private:
  Routine Cycle();
};
