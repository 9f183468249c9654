#pragma once
// Tweens a slider's value. The slider is the one on the tween's own object
// unless set, found when first needed.
#include "engine/ui/Slider.h"
#include "toolkit/tween/TweenFloat.h"

class TweenSliderValue : public TweenFloat {
 public:
  // From the slider's current value, or from 0 when startFromZero.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward,
               bool startFromZero = false);
  Slider* slider();

  static void DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t);

 protected:
  void SetValue(float value) override;

 private:
  Handle<Slider> backing;
};
