/*
 * Tests the numeric helpers: wrapping and angles, random draws, vectors, lines, screen margins,
 * ranges, flags and colour shading. Most checks are small tables of input and expected value, with
 * edge cases such as zero divisors, parallel lines and empty ranges beside the ordinary ones. The
 * random tests share the global generator, so they set its state or seed first; some replay the
 * same state on a generator of their own to check how many draws a helper takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "foundation/util/Extensions.h"
#include "foundation/util/Helpers.h"
#include "foundation/util/Range.h"

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A state whose next draw is 0: with the first and last words zero the
// xorshift step yields 0, so the unit value is exactly 0.
const RandomState kZeroNext{0, 1, 0, 0};
}  // namespace

TEST(Helpers, WrapAroundArithmetic) {
  struct Case {
    float a, b, expected;
  };
  // The result takes the sign of the divisor: -7.5 mod 5 is -7.5 + 10 = 2.5, where fmod would give
  // -2.5.
  for (Case c : {Case{-1, 5, 4}, Case{7, 5, 2}, Case{-7.5f, 5, 2.5f}})
    EXPECT_FLOAT_EQ(Helpers::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
  EXPECT_EQ(Helpers::Mod(-1, 5), 4);
  EXPECT_EQ(Helpers::Mod(-10, 5), 0);
  // Adding the divisor before taking the remainder would overflow here.
  EXPECT_EQ(Helpers::Mod(std::numeric_limits<int>::max(), 7), std::numeric_limits<int>::max() % 7);
  // The integer form answers 0 for a zero divisor, where a bare % would be undefined.
  EXPECT_EQ(Helpers::Mod(3, 0), 0);

  // Changes lie from -180 up to but not including 180, so a half turn is -180 in either direction.
  // From 0 to 540 is one full turn plus a half and gives the same.
  for (Case c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, -180}, Case{0, 540, -180}, Case{90, -90, -180}})
    EXPECT_FLOAT_EQ(Helpers::AngleChange(c.a, c.b), c.expected) << c.a << " -> " << c.b;
  EXPECT_EQ(Helpers::AngleChange(350, 10), 20);
  EXPECT_EQ(Helpers::AngleChange(10, 350), -20);
  EXPECT_EQ(Helpers::AngleChange(0, 180), -180);

  // NaN compares false with everything, so it counts as neither positive nor negative.
  EXPECT_EQ(Helpers::Sign(std::nanf("")), 0);
  EXPECT_EQ(Helpers::Sign(-0.0f), 0);
  // The last argument says whether the ratio is clamped to 1.
  EXPECT_FLOAT_EQ(Helpers::Lerp(0, 10, 1.5f, true), 10);
  EXPECT_FLOAT_EQ(Helpers::Lerp(0, 10, 1.5f, false), 15);
}

TEST(Helpers, RandomValuesDrawAsDocumented) {
  // The logarithm of a zero draw must not turn the result infinite or NaN.
  Random::SetState(kZeroNext);
  // Starts from the same state and draws twice, so equal states at the end prove that the helper
  // took exactly two draws.
  RandomGenerator twoDraws;
  twoDraws.SetState(kZeroNext);
  EXPECT_EQ(twoDraws.Value(), 0.0f);
  twoDraws.Value();
  float g = Helpers::GaussianRandom(2.0f, 1.0f);
  EXPECT_TRUE(std::isfinite(g));
  EXPECT_EQ(Random::GetState(), twoDraws.GetState()) << "still two draws";

  Random::InitState(3);
  RandomGenerator replay;
  // Repeats the helper's draws in order: first the step size, from 0.2 to 1 and halved, then the
  // sign, positive below one half.
  replay.SetState(Random::GetState());
  float expectedStep = replay.Range(0.2f, 1.0f) * 0.5f;
  float sign = replay.Value() < 0.5f ? 1.0f : -1.0f;
  float v = Helpers::ForcedRandom(0.9f, 0.2f);
  float expected = 0.9f + expectedStep * sign;
  // Values wrap within 0..1, so 1.2 becomes 0.2. Only the upper end can be crossed: 0.9 less the
  // largest step of 0.5 is still 0.4.
  if (expected > 1.0f) expected -= 1.0f;
  EXPECT_FLOAT_EQ(v, expected);
  EXPECT_EQ(Random::GetState(), replay.GetState());

  Random::InitState(8);
  for (int i = 0; i < 100; ++i) {
    float f = Helpers::ForcedRandom(0.5f, 0.3f);
    float distance = std::fabs(f - 0.5f);
    // Measured around the wrap, so 0.5 is the greatest distance possible. The least is half the
    // minimum passed in: 0.3 * 0.5 = 0.15.
    distance = std::min(distance, 1.0f - distance);
    EXPECT_GE(distance, 0.15f - 1e-6f);
    EXPECT_LE(distance, 0.5f + 1e-6f);
    DamageType d = Helpers::RandomEnumValue<DamageType>({DamageType::None, DamageType::Ground});
    EXPECT_NE(d, DamageType::None);
    EXPECT_NE(d, DamageType::Ground);
  }
  RandomState before = Random::GetState();
  // Wait is among the excluded values and is still the answer once all three are ruled out.
  EXPECT_EQ(Helpers::RandomEnumValue<Result>({Result::Fail, Result::Wait, Result::Pass}), Result::Wait);
  EXPECT_EQ(Random::GetState(), before) << "nothing left to pick: no draw";
}

TEST(Helpers, VectorMeasures) {
  EXPECT_TRUE(Helpers::IsNormal(Vector3(0, 0, 1)));
  // Zeros beside a one pass, but a denormal or an infinite component fails.
  EXPECT_FALSE(Helpers::IsNormal(Vector3(0, std::numeric_limits<float>::denorm_min(), 0)));
  EXPECT_FALSE(Helpers::IsNormal(Vector2(0, std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(Helpers::Approximately(Vector3(1, 0, 0), Vector3(1.0000001f, 0, 0)));
  // The tolerance shrinks near zero; a fixed one of 1e-5 would call these equal.
  EXPECT_FALSE(Helpers::Approximately(Vector2(0, 0), Vector2(0, 1e-30f)));
  // A zero component stays zero instead of becoming infinite.
  ExpectNear(Helpers::Invert(Vector3(2, 0, -4)), Vector3(0.5f, 0, -0.25f));
  // Height is ignored: 3 across and 4 along give 5, whatever the 12 in y.
  EXPECT_FLOAT_EQ(Helpers::BeelineDistance(Vector3(0, 5, 0), Vector3(3, -7, 4)), 5);
}

TEST(Helpers, ClampToAngleTurnsTheReferenceTowardTheVector) {
  Vector3 reference(0, 0, 2), vector(1, 0, 0);
  // The vectors are 90 degrees apart, over the limit of 30. The reference turns 30 towards the
  // vector and keeps its own length of 2, which leaves 60 to go.
  Vector3 r = Helpers::ClampToAngle(vector, reference, 30);
  EXPECT_NEAR(r.magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(r, reference), 30.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(r, vector), 60.0f, 1e-3f);
  // About 5.7 degrees from the reference, within the limit, so the vector comes back unchanged.
  ExpectNear(Helpers::ClampToAngle(Vector3(0, 1, 10), reference, 30), Vector3(0, 1, 10));
  // Opposite vectors do not define a plane to turn in, so only the angle is checked and not the
  // direction.
  Vector3 opposite = Helpers::ClampToAngle(Vector3(0, 0, -1), reference, 45);
  EXPECT_NEAR(Vector3::Angle(opposite, reference), 45.0f, 1e-3f);
}

TEST(Helpers, Lines) {
  Vector3 a, b;
  // Parallel lines have no single closest pair; the midpoint and both outputs come back as zero.
  Vector3 mid = Helpers::LineLineIntersect(Ray({0, 0, 0}, {1, 0, 0}), Ray({0, 1, 5}, {1, 0, 0}), a, b);
  EXPECT_EQ(mid, Vector3::zero());
  EXPECT_EQ(a, Vector3::zero());
  EXPECT_EQ(b, Vector3::zero());
  // The lines pass each other 2 apart, at (2, 0, 0) and (2, 2, 0). The result is the point halfway
  // between.
  mid = Helpers::LineLineIntersect(Ray({0, 0, 0}, {1, 0, 0}), Ray({2, 2, -3}, {0, 0, 1}), a, b);
  ExpectNear(a, {2, 0, 0});
  ExpectNear(b, {2, 2, 0});
  ExpectNear(mid, {2, 1, 0});

  // The ray counts as an endless line: the nearest point, x = 0, lies behind its origin at x = 5.
  // Stopping at the origin would give about 5.83.
  EXPECT_FLOAT_EQ(Helpers::PointLineDistance({0, 3, 0}, Ray({5, 0, 0}, {1, 0, 0})), 3);
  EXPECT_EQ(Helpers::PointLineDistance({0, 3, 0}, Ray({5, 0, 0}, {0, 0, 0})), std::numeric_limits<float>::max());

  struct Case {
    Vector3 test;
    float ratio;
    Vector3 closest;
  };
  // The ratio is clamped to the segment, so points beyond either end map to that end.
  for (Case c : {Case{{-5, 1, 0}, 0, {0, 0, 0}}, Case{{4, 1, 0}, 0.4f, {4, 0, 0}}, Case{{15, 1, 0}, 1, {10, 0, 0}}}) {
    EXPECT_FLOAT_EQ(Helpers::InverseLerp({0, 0, 0}, {10, 0, 0}, c.test), c.ratio);
    ExpectNear(Helpers::ClosestPointOnLine({0, 0, 0}, {10, 0, 0}, c.test), c.closest);
  }
  EXPECT_EQ(Helpers::InverseLerp({1, 1, 1}, {1, 1, 1}, {4, 4, 4}), 0.0f) << "a point segment";
}

TEST(Helpers, ScreenGeometry) {
  ScreenMetrics s{1000, 500, 100};
  // A scale of 0.8 leaves 0.2 of each dimension, split over two sides: 1000 * 0.1 = 100 and 500 *
  // 0.1 = 50.
  Margin proportional = Helpers::GetScaledScreenMargin(0.8f, MarginType::Proportional, s);
  EXPECT_FLOAT_EQ(proportional.left, 100);
  EXPECT_FLOAT_EQ(proportional.top, 50);
  Margin uniform = Helpers::GetScaledScreenMargin(0.8f, MarginType::Uniform, s);
  EXPECT_FLOAT_EQ(uniform.left, 50);
  EXPECT_FLOAT_EQ(uniform.bottom, 50);
  EXPECT_THROW(Helpers::GetScaledScreenMargin(1, static_cast<MarginType>(7), s), std::out_of_range);
  // At 100 dots per inch the screen measures 10 by 5, so (5, 2.5) is its centre.
  EXPECT_EQ(Helpers::DeviceToViewport({5, 2.5f}, s), Vector2(0.5f, 0.5f));
  ScreenMetrics noDpi{1000, 500, 0};
  // A zero density makes the device size infinite, and dividing by that gives 0 rather than NaN.
  EXPECT_TRUE(std::isinf(Helpers::DeviceWidth(noDpi)));
  EXPECT_EQ(Helpers::DeviceToViewport({5, 2.5f}, noDpi), Vector2(0, 0));
  // The arguments are left, right, top and bottom, with y counted from the bottom: width 10 - 1 -
  // 2 = 7, height 10 - 3 - 4 = 3.
  EXPECT_EQ(Margin(1, 2, 3, 4).ApplyTo(Rect(0, 0, 10, 10)), Rect(1, 4, 7, 3));
}

TEST(Ranges, IntervalsReadAtARatio) {
  // Halves round to the even number: 2.5 gives 2, and 1.5 below also gives 2.
  EXPECT_EQ(IntRange(0, 5).Lerp(0.5f), 2);
  EXPECT_EQ(IntRange(0, 3).Lerp(0.5f), 2);
  EXPECT_EQ(IntRange(0, 5).Lerp(7), 5);
  // A range of no length would divide by zero, so the ratio is 0.
  EXPECT_FLOAT_EQ(Range(3, 3).InverseLerp(99), 0);
  EXPECT_FLOAT_EQ(Range(0, 10).InverseLerp(15), 1);
  EXPECT_FLOAT_EQ(IntRange(0, 10).InverseLerp(2.5f), 0.25f);
  struct Case {
    float value;
    Comparison expected;
  };
  // Both ends belong to the range and compare as equal.
  for (Case c : {Case{-1, Comparison::LessThan}, Case{0, Comparison::Equals}, Case{10, Comparison::Equals},
                 Case{11, Comparison::GreaterThan}}) {
    EXPECT_EQ(Range(0, 10).CompareRange(c.value), c.expected) << c.value;
    EXPECT_EQ(IntRange(0, 10).CompareRange(static_cast<int>(c.value)), c.expected) << c.value;
  }
  RangeCurve curve(10, 20);
  EXPECT_FLOAT_EQ(curve.Lerp(0.25f), 12.5f);
  curve.curve = AnimationCurve::Constant(0, 1, 2);
  EXPECT_FLOAT_EQ(curve.Lerp(0.25f), 20) << "the curve's value is clamped before the range is read";
}

TEST(Ranges, IntegerDrawsIncludeTheMaximum) {
  // A fixed seed makes the draws repeatable; 200 of them over three values should reach the
  // maximum.
  Random::InitState(21);
  bool sawMax = false;
  for (int i = 0; i < 200; ++i) {
    int v = IntRange(2, 4).Random();
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 4);
    sawMax |= v == 4;
  }
  EXPECT_TRUE(sawMax);
  // An exclusive bound of maximum plus one would overflow an int here.
  EXPECT_LE(IntRange(0, std::numeric_limits<int>::max()).Random(), std::numeric_limits<int>::max());
}

TEST(Extensions, VectorOperations) {
  // A vector this short is treated as having no direction, so it becomes zero rather than length
  // 5.
  EXPECT_EQ(Extensions::Resized(Vector3(0, 1e-6f, 0), 5), Vector3::zero());
  EXPECT_EQ(Extensions::Extended(Vector2(0, 0), 3), Vector2(0, 0));
  ExpectNear(Extensions::Extended(Vector3(0, 2, 0), 3), {0, 5, 0});
  // The axis need not have unit length.
  ExpectNear(Extensions::Rotated(Vector3(1, 0, 0), 90, Vector3(0, 0, 5)), {0, 1, 0});
  Vector2 r = Extensions::Rotated(Vector2(1, 0), 90);
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
  // The second coordinate goes to z, onto the ground plane.
  EXPECT_EQ(Extensions::ToVector3(Vector2(2, 3)), Vector3(2, 0, 3));
  ExpectNear(Extensions::Flattened(Vector3(3, 4, 5), Vector3::up(), true), Vector3(3, 0, 5).normalized());
  EXPECT_FLOAT_EQ(Extensions::Component(Vector3(3, -4, 0), Vector3(0, 1, 0), true), -4);
  EXPECT_FLOAT_EQ(Extensions::Component(Vector3(3, -4, 0), Vector3(0, 1, 0), false), 4);
  EXPECT_EQ(Extensions::Clamped(Vector2(-5, 50), Rect(0, 0, 10, 10)), Vector2(0, 10));
  // With a zero up vector the forward direction alone still gives a usable frame.
  ExpectNear(Extensions::TransformDirection({1, 0, 0}, {0, 0, 1}, {0, 0, 0}), {1, 0, 0});
  ExpectNear(Extensions::TransformDirection({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), {1, 0, 0});
  EXPECT_EQ(Extensions::FitProjectedPoint({0.2f, 0.7f, -1}), Vector2(-0.2f, -0.7f));
  EXPECT_FALSE(Extensions::CompareTo(1, static_cast<Comparison>(42), 1));
  EXPECT_TRUE(Extensions::CompareTo(1, Comparison::LessThanOrEqualTo, 1));
}

TEST(Extensions, FlagsAndLayers) {
  EXPECT_EQ(Extensions::GetHighestFlag(static_cast<DamageType>(0b1011)), static_cast<DamageType>(0b1000));
  EXPECT_EQ(Extensions::GetHighestFlag(DamageType::None), DamageType::None);
  EXPECT_EQ(static_cast<int>(Extensions::GetHighestFlag(static_cast<DamageType>(-1))), std::numeric_limits<int>::min());
  DamageType d = DamageType::Ground | DamageType::Fire | DamageType::Wind;
  // Water is not set, so clearing it must change nothing; toggling the bits would switch it on.
  Extensions::SetFlag(d, DamageType::Fire | DamageType::Water, false);
  EXPECT_EQ(d, DamageType::Ground | DamageType::Wind);
  Extensions::SetFlag(d, DamageType::Meteor, true);
  EXPECT_EQ(d, DamageType::Ground | DamageType::Wind | DamageType::Meteor);
  LayerMask mask(1 << 8);
  EXPECT_TRUE(Extensions::HasLayer(mask, 8));
  // The layer number wraps at 32, so 40 means layer 8.
  EXPECT_TRUE(Extensions::HasLayer(mask, 40));
  EXPECT_FALSE(Extensions::HasLayer(mask, 9));
}

TEST(Extensions, ToneAndShade) {
  Color c(0.2f, 0.4f, 0.6f, 0.8f);
  Color grey = c;
  Extensions::Tone(grey, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(grey, c) << "mid grey at half alpha leaves the colour alone";
  Color black = c;
  Extensions::Tone(black, Color(0, 0, 0, 1));
  EXPECT_EQ(black, Color(0, 0, 0, 1));
  Color white = c;
  Extensions::Tone(white, Color(1, 1, 1, 0));
  EXPECT_EQ(white, Color(1, 1, 1, 0));
  Color tinted(0, 0, 0, 1);
  Extensions::Tone(tinted, Color(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(tinted.r, 0.299f) << "a coloured shade pulls by its luminance";
  Color shaded = c;
  // With the last argument true the colours are halved and the alpha of 0.8 is kept.
  Extensions::Shade(shaded, Color(0.5f, 0.5f, 0.5f, 0.5f), true);
  EXPECT_EQ(shaded, Color(0.1f, 0.2f, 0.3f, 0.8f));
}
