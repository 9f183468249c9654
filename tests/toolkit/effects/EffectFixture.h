#pragma once
// Tweens that record nothing but their timing, and a fixture for effects.
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "support/EngineFixture.h"
#include "toolkit/tween/TweenBaseOf.h"

template <class T>
class ValueTween : public TweenBaseOf<T> {
 public:
  float last = -1.0f;
  static void DescribeType(Reflect::TypeBuilder<ValueTween>& t) { t.template Base<TweenBaseOf<T>>(); }

 protected:
  void Tween(float t) override { last = t; }
};

class EffectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
  }
  // Advances `seconds` of game time in frames of `dt`.
  void Run(float seconds, float dt = 0.01f) { engine->StepSeconds(seconds, dt); }
};
