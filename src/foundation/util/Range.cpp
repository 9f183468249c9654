/*
 * Draws, interpolates and classifies values against float and integer intervals. Both kinds share
 * the clamp and compare templates, and the integer InverseLerp borrows the float one. The ends are
 * used as stored, so the formulas expect min not to exceed max.
 */
#include "foundation/util/Range.h"

#include <limits>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

namespace {
template <class T>
T ClampTo(T value, T min, T max) {
  return value < min ? min : (value > max ? max : value);
}
// A float NaN fails both comparisons and so counts as Equals, in step with Range::InRange, which
// accepts it too.
template <class T>
Comparison CompareTo(T value, T min, T max) {
  if (value < min) return Comparison::LessThan;
  if (value > max) return Comparison::GreaterThan;
  return Comparison::Equals;
}
}  // namespace

float Range::Random() const { return ::Random::Range(min, max); }

float Range::Lerp(float ratio) const { return min + Mathf::Clamp01(ratio) * (max - min); }

float Range::InverseLerp(float value) const {
  // Equal ends would make the divisor zero. Otherwise (2, 6) at 3 gives 1 / 4 = 0.25.
  if (min == max) return 0.0f;
  return Mathf::Clamp01((value - min) / (max - min));
}

float Range::Clamp(float value) const { return ClampTo(value, min, max); }

Comparison Range::CompareRange(float value) const { return CompareTo(value, min, max); }

void Range::DescribeType(Reflect::TypeBuilder<Range>& t) {
  t.Field("min", &Range::min);
  t.Field("max", &Range::max);
}

int IntRange::Random() const {
  // At the top of the int range max + 1 would overflow; there max stays out.
  int upper = max == std::numeric_limits<int>::max() ? max : max + 1;
  // The upper bound of the integer draw is exclusive, hence max + 1: (1, 3) asks for 1 up to but
  // not including 4.
  return ::Random::Range(min, upper);
}

int IntRange::Lerp(float ratio) const {
  float fmin = static_cast<float>(min);
  return Mathf::RoundToInt(fmin + Mathf::Clamp01(ratio) * (static_cast<float>(max) - fmin));
}

float IntRange::InverseLerp(float value) const {
  return Range(static_cast<float>(min), static_cast<float>(max)).InverseLerp(value);
}

int IntRange::Clamp(int value) const { return ClampTo(value, min, max); }

Comparison IntRange::CompareRange(int value) const { return CompareTo(value, min, max); }

void IntRange::DescribeType(Reflect::TypeBuilder<IntRange>& t) {
  t.Field("min", &IntRange::min);
  t.Field("max", &IntRange::max);
}

void RangeCurve::DescribeType(Reflect::TypeBuilder<RangeCurve>& t) {
  t.Base<Range>();
  t.Field("curve", &RangeCurve::curve);
}

REGISTER_TYPE(Range)
REGISTER_TYPE(IntRange)
REGISTER_TYPE(RangeCurve)

REFLECT_INSTANTIATE(Range)
