/*
 * Moves an image's fill amount between two values, looking the image up through image() for both
 * reading and writing.
 */
#include "toolkit/tween/TweenImageFill.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

// The handle is kept once found; while it is empty, each call searches again.
Image* TweenImageFill::image() {
  if (!backing) backing = GetComponent<Image>();
  return backing.Get();
}

void TweenImageFill::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenImageFill::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  Image* i = image();
  // Read before playing, since Play may overwrite the fill at once. Without an image the last
  // `from` is reused.
  Tween(i ? i->fillAmount : from, tweenTo, resetToBeginning, direction);
}

void TweenImageFill::Tween(float t) {
  if (Image* i = image()) i->fillAmount = from + Mathf::Clamp01(t) * (to - from);
}

void TweenImageFill::DescribeType(Reflect::TypeBuilder<TweenImageFill>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenImageFill::from);
  t.Field("to", &TweenImageFill::to);
  t.Field("backing", &TweenImageFill::backing, Reflect::Access::Private).serialized = false;
}

REGISTER_TYPE(TweenImageFill)
