/*
 * Blends the two floats and leaves the writing to the subclass's SetValue.
 */
#include "toolkit/tween/TweenFloat.h"

#include "engine/math/Mathf.h"

void TweenFloat::Tween(float t) { SetValue(from + Mathf::Clamp01(t) * (to - from)); }

REGISTER_TYPE(TweenFloat)
