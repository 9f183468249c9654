/*
 * Fades a graphic by writing a blended alpha through UIExtensions on each sample, leaving the
 * timing to TweenBase.
 */
#include "toolkit/tween/TweenGraphicAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/ui/UIExtensions.h"

void TweenGraphicAlpha::Awake() {
  if (!target.IsAssigned()) target = GetComponent<Graphic>();
}

// The ends are stored before Play, which may sample them at once.
void TweenGraphicAlpha::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

// Without a living graphic nothing is written, but the timing and finish event go on.
void TweenGraphicAlpha::Tween(float t) {
  if (Graphic* g = target.Get()) UIExtensions::SetAlpha(*g, from + Mathf::Clamp01(t) * (to - from));
}

void TweenGraphicAlpha::DescribeType(Reflect::TypeBuilder<TweenGraphicAlpha>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenGraphicAlpha::from);
  t.Field("to", &TweenGraphicAlpha::to);
  t.Field("target", &TweenGraphicAlpha::target);
}

REGISTER_TYPE(TweenGraphicAlpha)
