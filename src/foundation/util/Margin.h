#pragma once
// Four-sided margin of a screen rectangle, in pixels.
#include "engine/math/Geometry.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"

REFLECT_ENUM(MarginType, int, Uniform = 0, Proportional = 1)

struct Margin {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;

  Margin() = default;
  Margin(float left_, float right_, float top_, float bottom_)
      : left(left_), right(right_), top(top_), bottom(bottom_) {}
  bool operator==(const Margin&) const = default;

  float Width() const { return left + right; }
  float Height() const { return top + bottom; }

  // The rectangle shrunk by the margin; y grows upwards, so bottom moves y.
  Rect ApplyTo(const Rect& r) const {
    return {r.x + left, r.y + bottom, r.width - (left + right), r.height - (top + bottom)};
  }

  static void DescribeType(Reflect::TypeBuilder<Margin>& t) {
    t.Field("left", &Margin::left);
    t.Field("right", &Margin::right);
    t.Field("top", &Margin::top);
    t.Field("bottom", &Margin::bottom);
  }
};
