#pragma once
// One step of a level's closing scene: a wait, then an authored event
// raised a number of times with a wait after each.
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

struct SetpieceCue {
  float waitBefore = 1.0f;
  SceneEvent cueEvent;
  float waitAfter = 0.0f;
  int iterations = 1;

  // The time the cue takes, summed as authored (zero and negative waits too).
  float Duration() const { return waitBefore + (iterations >= 1 ? static_cast<float>(iterations) * waitAfter : 0.0f); }

  static void DescribeType(Reflect::TypeBuilder<SetpieceCue>& t) {
    t.Field("waitBefore", &SetpieceCue::waitBefore);
    t.Field("cueEvent", &SetpieceCue::cueEvent);
    t.Field("waitAfter", &SetpieceCue::waitAfter);
    t.Field("iterations", &SetpieceCue::iterations);
  }
};
