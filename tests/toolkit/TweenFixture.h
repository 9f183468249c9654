#pragma once
// A float tween that records what it writes, and a fixture that makes them.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "toolkit/tween/TweenFloat.h"

class ProbeTween : public TweenFloat {
 public:
  float value = -1.0f;
  int finished = 0;

  ProbeTween() {
    from = 0.0f;
    to = 10.0f;
  }
  using TweenBase::FrameStep;

 protected:
  void Awake() override {
    OnFinished.Add([this] { ++finished; });
  }
  void SetValue(float v) override { value = v; }
};

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);  // a first frame without time: Play's own step then moves nothing
  }
  ProbeTween* MakeTween(float duration = 1.0f, const std::string& name = "Tween") {
    auto* t = GameObject::Create(name)->AddComponent<ProbeTween>();
    t->duration = duration;
    return t;
  }
  static constexpr float kFrame = 1.0f / 60.0f;
};
