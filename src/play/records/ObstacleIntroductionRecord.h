#pragma once
// The level-start introduction of the defenses, as lower libraries see it:
// it waits `startDelay` seconds before its first pin and `nextDelay`
// between pins, and raises OnFinished once after its last pin (not when the
// player dismisses it early). The introduction's pins live with the game
// state and objectives.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"

class ObstacleIntroductionRecord : public Component {
 public:
  float startDelay = 1.0f;
  float nextDelay = 0.25f;
  Event<> OnFinished;

  static void DescribeType(Reflect::TypeBuilder<ObstacleIntroductionRecord>& t) {
    t.Base<Component>();
    t.Field("startDelay", &ObstacleIntroductionRecord::startDelay);
    t.Field("nextDelay", &ObstacleIntroductionRecord::nextDelay);
  }
};
