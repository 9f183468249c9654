#include "toolkit/tween/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/ui/UIExtensions.h"

// ---- TweenGraphicAlpha ------------------------------------------------------

void TweenGraphicAlpha::Awake() {
  if (!target.IsAssigned()) target = GetComponent<Graphic>();
}

void TweenGraphicAlpha::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenGraphicAlpha::Tween(float t) {
  if (Graphic* g = target.Get()) UIExtensions::SetAlpha(*g, from + Mathf::Clamp01(t) * (to - from));
}

void TweenGraphicAlpha::DescribeType(Reflect::TypeBuilder<TweenGraphicAlpha>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenGraphicAlpha::from);
  t.Field("to", &TweenGraphicAlpha::to);
  t.Field("target", &TweenGraphicAlpha::target);
}

// ---- TweenGraphicColor ------------------------------------------------------

void TweenGraphicColor::Awake() {
  if (!target.IsAssigned()) target = GetComponent<Graphic>();
}

void TweenGraphicColor::Tween(float t) {
  if (Graphic* g = target.Get()) g->color = Color::Lerp(from, to, t);
}

void TweenGraphicColor::DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t) {
  t.Base<TweenBaseOf<Color>>();
  t.Field("target", &TweenGraphicColor::target);
}

// ---- TweenImageFill ---------------------------------------------------------

Image* TweenImageFill::Target() {
  if (!backing_) backing_ = GetComponent<Image>();
  return backing_.Get();
}

void TweenImageFill::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenImageFill::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  Image* i = Target();
  Tween(i ? i->fillAmount : from, tweenTo, resetToBeginning, direction);
}

void TweenImageFill::Tween(float t) {
  if (Image* i = Target()) i->fillAmount = from + Mathf::Clamp01(t) * (to - from);
}

void TweenImageFill::DescribeType(Reflect::TypeBuilder<TweenImageFill>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenImageFill::from);
  t.Field("to", &TweenImageFill::to);
}

// ---- TweenSliderValue -------------------------------------------------------

Slider* TweenSliderValue::Target() {
  if (!backing_) backing_ = GetComponent<Slider>();
  return backing_.Get();
}

void TweenSliderValue::TweenTo(float tweenTo, bool resetToBeginning, Direction direction, bool startFromZero) {
  Slider* s = Target();
  Tween(startFromZero || !s ? 0.0f : s->value(), tweenTo, resetToBeginning, direction);
}

void TweenSliderValue::SetValue(float value) {
  if (Slider* s = Target()) s->SetValue(value);
}

void TweenSliderValue::DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t) { t.Base<TweenFloat>(); }

REGISTER_TYPE(TweenGraphicAlpha)
REGISTER_TYPE(TweenGraphicColor)
REGISTER_TYPE(TweenImageFill)
REGISTER_TYPE(TweenSliderValue)
