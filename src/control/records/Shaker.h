#pragma once
// An endless shake of a camera node, as lower libraries see it: `target` is
// the node whose local rotation is shaken each physics step, `intensity`
// the amplitude in degrees (before the player's screen-shake preference),
// which tweens write while it runs. The shake patterns live with the player
// control.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

class Shaker : public Component {
 public:
  Handle<GameObject> target;
  float intensity = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<Shaker>& t) {
    t.Base<Component>();
    t.Field("target", &Shaker::target);
    t.Field("intensity", &Shaker::intensity);
  }
};
