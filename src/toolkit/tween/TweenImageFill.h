#pragma once
// Tweens an image's fill amount between `from` and `to`. The image is the
// one on the tween's own object unless set, found when first needed.
#include "engine/ui/Image.h"
#include "toolkit/tween/TweenBase.h"

class TweenImageFill : public TweenBase {
 public:
  float from = 1.0f;
  float to = 1.0f;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  // From the image's current fill amount.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  Image* image();

  static void DescribeType(Reflect::TypeBuilder<TweenImageFill>& t);

 protected:
  void Tween(float t) override;

 private:
  Handle<Image> backing;
};
