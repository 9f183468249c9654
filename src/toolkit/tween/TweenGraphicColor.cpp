/*
 * Blends two colours into a graphic on each sample, with the target settled in Awake.
 */
#include "toolkit/tween/TweenGraphicColor.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

void TweenGraphicColor::Awake() {
  if (!target.IsAssigned()) target = GetComponent<Graphic>();
}

void TweenGraphicColor::Tween(float t) {
  // A target that has gone is skipped, while the tween runs on.
  if (Graphic* g = target.Get()) g->color = Color::Lerp(from, to, t);
}

void TweenGraphicColor::DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t) {
  t.Base<TweenBaseOf<Color>>();
  t.Field("target", &TweenGraphicColor::target);
}

REGISTER_TYPE(TweenGraphicColor)
