#pragma once
// Cycles the current language for checking localized texts: each press of
// the faster key speeds the cycle up by one step per `iterationTime` of real
// time, each press of the slower key slows it down (past 0 it runs
// backwards). One instance, kept across scenes.
#include "engine/input/KeyCode.h"
#include "engine/routine/Routine.h"
#include "foundation/events/SingletonBehaviour.h"

class DebugLocalization : public SingletonBehaviour<DebugLocalization> {
 public:
  KeyCode iterateSlowerKey = KeyCode::LeftBracket;
  KeyCode iterateFasterKey = KeyCode::RightBracket;
  float iterationTime = 1.0f;
  int currentMultiplier = 0;
  float lastTime = 0.0f;
  float timer = 0.0f;
  int index = 0;

  // One frame of the cycle (the routine runs it every frame).
  void Step();

  static void DescribeType(Reflect::TypeBuilder<DebugLocalization>& t);

 protected:
  void Start() override;

 private:
  Routine Cycle();
};
