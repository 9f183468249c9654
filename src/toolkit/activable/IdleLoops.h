#pragma once
// Endless and one-off loops on an image's fill or a slider: fill and empty
// again (IdleImageFill, IdleSlider, until stopped or disabled), or fill,
// hold and empty once (TwoSidedTweenImageFill).
#include "engine/ui/AxisSelectable.h"
#include "toolkit/activable/FinishSubscription.h"
#include "toolkit/tween/TweenBase.h"

class Image;
class Slider;
class TweenImageFill;
class TweenSliderValue;

// Plays forward, holds `holdTime`, then plays back from the image's
// `origin` side, and deactivates `targetToDisable` at the end. It never
// turns forward again: a second forward play of the tween ends the same way.
class TwoSidedTweenImageFill : public Component {
 public:
  Handle<TweenImageFill> tweenImageFill;
  Handle<Image> image;
  int origin = 0;  // horizontal fill origin: Left 0, Right 1
  float holdTime = 0.0f;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  bool disableOnFinish = true;
  Handle<GameObject> targetToDisable;

  static void DescribeType(Reflect::TypeBuilder<TwoSidedTweenImageFill>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTweenFinished();
  FinishSubscription finished_;
};

class IdleImageFill : public Component {
 public:
  Handle<Image> image;
  Handle<TweenImageFill> tween;
  float startDelay = 1.0f;
  float forwardDelay = 0.5f;
  float reverseDelay = 0.0f;
  bool playOnStart = true;
  TweenBase::Direction direction = TweenBase::Direction::Forward;

  // true: empties the image and starts the loop; false: stops it where it
  // stands and leaves the image empty.
  void Play(bool value);

  static void DescribeType(Reflect::TypeBuilder<IdleImageFill>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnTweenFinished();
  FinishSubscription finished_;
};

class IdleSlider : public Component {
 public:
  Handle<Slider> slider;
  Handle<TweenSliderValue> tween;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  float forwardDelay = 0.5f;
  float reverseDelay = 0.0f;

  // The slider's direction for each play direction: the bar fills from the
  // left and empties toward the right.
  static AxisSelectable::Direction SliderDirectionFor(TweenBase::Direction d) {
    return d == TweenBase::Direction::Forward ? AxisSelectable::Direction::LeftToRight
                                              : AxisSelectable::Direction::RightToLeft;
  }

  static void DescribeType(Reflect::TypeBuilder<IdleSlider>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnTweenFinished();
  FinishSubscription finished_;
};
