#pragma once
// Interface tweens: a graphic's alpha and colour, an image's fill and a
// slider's value. (A first cut of the four that the activables, reactions
// and button views need; the full set of property tweens replaces it.)
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "toolkit/tween/TweenBaseOf.h"
#include "toolkit/tween/TweenFloat.h"

// The alpha of a graphic's colour (own graphic at creation when unset).
class TweenGraphicAlpha : public TweenBase {
 public:
  float from = 1.0f;
  float to = 1.0f;
  Handle<Graphic> target;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);

  static void DescribeType(Reflect::TypeBuilder<TweenGraphicAlpha>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};

// A graphic's colour, all four channels (own graphic at creation when unset).
class TweenGraphicColor : public TweenBaseOf<Color> {
 public:
  Handle<Graphic> target;

  using TweenBaseOf<Color>::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};

// An image's fill amount (own image on first use when unset).
class TweenImageFill : public TweenBase {
 public:
  float from = 1.0f;
  float to = 1.0f;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  // From the current fill amount.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  Image* Target();

  static void DescribeType(Reflect::TypeBuilder<TweenImageFill>& t);

 protected:
  void Tween(float t) override;

 private:
  Handle<Image> backing_;
};

// A slider's value (own slider on first use when unset).
class TweenSliderValue : public TweenFloat {
 public:
  // From the current value, or from 0 with `startFromZero`.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward,
               bool startFromZero = false);
  Slider* Target();

  static void DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t);

 protected:
  void SetValue(float value) override;

 private:
  Handle<Slider> backing_;
};
