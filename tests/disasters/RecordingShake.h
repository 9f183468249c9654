#pragma once
// A camera shake for the disaster tests: it only remembers what it was
// asked, and switches its object on when activated as the real one does.
#include "control/records/ShakeRequest.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

class RecordingShake : public Component, public IShakeRequest {
 public:
  int category = 0;
  float minDuration = 0.0f;
  float maxDuration = 0.0f;
  int activations = 0;

  void SetCategory(int value) override { category = value; }
  void SetDurationRange(float minSeconds, float maxSeconds) override {
    minDuration = minSeconds;
    maxDuration = maxSeconds;
  }
  void Activate() override {
    gameObject()->SetActive(true);
    ++activations;
  }

  static void DescribeType(Reflect::TypeBuilder<RecordingShake>& t) {
    t.Base<Component>();
    t.Field("category", &RecordingShake::category).serialized = false;
    t.Field("activations", &RecordingShake::activations).serialized = false;
  }
};
