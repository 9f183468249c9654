#pragma once
// One step of a level's closing scene: a wait, then an authored event
// raised a number of times with a wait after each. A small component, so
// that the closing scene's lists (and a megastructure's replacement list)
// hold it by handle.
#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

class SetpieceCue : public Component {
 public:
  float waitBefore = 1.0f;  // seconds of game time
  SceneEvent cueEvent;
  float waitAfter = 0.0f;  // seconds of game time, after each iteration
  int iterations = 1;

  // The time the cue takes, summed as authored (zero and negative waits too).
  float Duration() const { return waitBefore + (iterations >= 1 ? static_cast<float>(iterations) * waitAfter : 0.0f); }

  static void DescribeType(Reflect::TypeBuilder<SetpieceCue>& t) {
    t.Base<Component>();
    t.Field("waitBefore", &SetpieceCue::waitBefore);
    t.Field("cueEvent", &SetpieceCue::cueEvent);
    t.Field("waitAfter", &SetpieceCue::waitAfter);
    t.Field("iterations", &SetpieceCue::iterations);
  }
};
