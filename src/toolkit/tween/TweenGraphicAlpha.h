#pragma once
// Tweens the alpha of a graphic's colour; the graphic is the one on the
// tween's own object unless set.
#include "engine/ui/Graphic.h"
#include "toolkit/tween/TweenBase.h"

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
