/*
 * Feeds the blended float of TweenFloat into a slider, found through slider() on first use and
 * kept.
 */
#include "toolkit/tween/TweenSliderValue.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

Slider* TweenSliderValue::slider() {
  if (!backing) backing = GetComponent<Slider>();
  return backing.Get();
}

void TweenSliderValue::TweenTo(float tweenTo, bool resetToBeginning, Direction direction, bool startFromZero) {
  Slider* s = slider();
  // A missing slider also starts from 0. Otherwise the value is read before Play can change it.
  Tween(startFromZero || !s ? 0.0f : s->value(), tweenTo, resetToBeginning, direction);
}

void TweenSliderValue::SetValue(float value) {
  if (Slider* s = slider()) s->SetValue(value);
}

void TweenSliderValue::DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t) {
  t.Base<TweenFloat>();
  t.Field("backing", &TweenSliderValue::backing, Reflect::Access::Private).serialized = false;
}

REGISTER_TYPE(TweenSliderValue)
