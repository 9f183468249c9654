#pragma once
// An endless shake of a camera node, as lower libraries see it: `target` is
// the node whose local rotation is shaken each physics step, `intensity`
// the amplitude in degrees (before the player's screen-shake preference),
// which tweens write while it runs. The player control's Shaker derives
// from it and holds the patterns.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

class ShakerRecord : public Component {
 public:
  Handle<GameObject> target;
  float intensity = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<ShakerRecord>& t) {
    t.Base<Component>();
    t.Field("target", &ShakerRecord::target);
    t.Field("intensity", &ShakerRecord::intensity);
  }
};
