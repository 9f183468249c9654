#pragma once
// Intervals that carry most tuning values of the game: a float Range read at
// an intensity, an IntRange with both ends inclusive, and a RangeCurve that
// shapes the intensity by an authored curve first.
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"

struct Range {
  float min = 0.0f;
  float max = 0.0f;

  Range() = default;
  Range(float min_, float max_) : min(min_), max(max_) {}
  bool operator==(const Range&) const = default;

  // A float draw: both ends included.
  float Random() const;
  float Lerp(float ratio) const;
  // 0 when the range is empty.
  float InverseLerp(float value) const;
  float Clamp(float value) const;
  bool InRange(float value) const { return !(value < min) && !(value > max); }
  Comparison CompareRange(float value) const;

  static void DescribeType(Reflect::TypeBuilder<Range>& t);
};

struct IntRange {
  int min = 0;
  int max = 0;

  IntRange() = default;
  IntRange(int min_, int max_) : min(min_), max(max_) {}
  bool operator==(const IntRange&) const = default;

  // An integer draw that includes max.
  int Random() const;
  // Halves go to the even neighbour: (0, 5) at 0.5 gives 2.
  int Lerp(float ratio) const;
  float InverseLerp(float value) const;
  int Clamp(int value) const;
  bool InRange(int value) const { return min <= value && value <= max; }
  Comparison CompareRange(int value) const;

  static void DescribeType(Reflect::TypeBuilder<IntRange>& t);
};

struct RangeCurve : Range {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);

  RangeCurve() = default;
  RangeCurve(float min_, float max_) : Range(min_, max_) {}

  float Lerp(float ratio) const { return Range::Lerp(curve.Evaluate(ratio)); }
  [[deprecated("Use Lerp")]] float Value(float ratio) const { return Lerp(ratio); }

  static void DescribeType(Reflect::TypeBuilder<RangeCurve>& t);
};

REFLECT_EXTERN(Range)
