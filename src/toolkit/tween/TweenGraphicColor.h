#pragma once
// Tweens a graphic's colour, all four channels; the graphic is the one on
// the tween's own object unless set.
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "toolkit/tween/TweenBaseOf.h"

class TweenGraphicColor : public TweenBaseOf<Color> {
 public:
  Handle<Graphic> target;

  using TweenBaseOf<Color>::Tween;

  static void DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};
