#pragma once
// One timed shake of the view, as a shake effect asks the shake manager for
// it: a pattern (a rose curve or jumps between evenly spaced directions), an
// envelope over the shake's normalised time, its peak angle in degrees, and
// when it starts (its delay after the request) and how long it lasts.
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/EnumInfo.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

REFLECT_ENUM(ShakeType, int, None = 0, Rose = 1, Progression = 2)

struct ShakeEvent {
  ShakeType shakeType = ShakeType::None;
  AnimationCurve curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float intensity = 0.0f;
  float speed = 128.0f;
  float kParameter = 5.0f;
  int ticks = 2;
  float delay = 0.0f;
  float duration = 1.0f;
  float startTime = 0.0f;  // time since the level was loaded
  Event<> OnFinished;

  void Finish() { OnFinished.Invoke(); }

  // The unit direction of a pattern at phase phi (radians): a rose curve of
  // k petals, or `ticks` evenly spaced jumps; zero for None.
  static Vector2 Pattern(ShakeType type, float phi, float k, int ticks);

  static void DescribeType(Reflect::TypeBuilder<ShakeEvent>& t);
};
