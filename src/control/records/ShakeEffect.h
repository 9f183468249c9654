#pragma once
// A camera shake as the disasters ask for one: an earthquake makes it from
// its template, gives it its category and the span of seconds it may last,
// and sets it going. The shake itself (its pattern, the player's
// screen-shake preference) belongs to the player control.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class ShakeEffect : public Component {
 public:
  virtual void SetCategory(int category) = 0;
  virtual void SetDurationRange(float minSeconds, float maxSeconds) = 0;
  virtual void Activate() = 0;

  static void DescribeType(Reflect::TypeBuilder<ShakeEffect>& t) { t.Base<Component>(); }
};
