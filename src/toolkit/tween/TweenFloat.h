#pragma once
// A float tween: writes from + clamp01(t) × (to − from) into its target, so
// an overshooting curve stops at the end values.
#include "toolkit/tween/TweenBaseOf.h"

class TweenFloat : public TweenBaseOf<float> {
 public:
  using TweenBaseOf<float>::Tween;

  static void DescribeType(Reflect::TypeBuilder<TweenFloat>& t) { t.Base<TweenBaseOf<float>>(); }

 protected:
  void Tween(float t) override;
  // Writes the value into the target property.
  virtual void SetValue(float value) = 0;
};
