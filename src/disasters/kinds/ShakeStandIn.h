#pragma once
// Stands in for the player control's camera shake until that exists: it
// only remembers what it was told, so that scenes and tests can read it.
#include "control/records/ShakeEffect.h"

class ShakeStandIn : public ShakeEffect {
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
  void Activate() override { ++activations; }

  static void DescribeType(Reflect::TypeBuilder<ShakeStandIn>& t);
};
