/*
 * Checks the math types against results worked out by hand: scalar rounding and wrapping,
 * rotations, matrices, ray hits, curves and colours. Each test stands alone and builds its own
 * values, so their order does not matter. Together they pin the conventions other code relies on:
 * a left-handed frame, Euler turns in the order Z, X, Y, and projected depth from -1 to 1. They
 * also fix the answer for inputs with no natural one, such as NaN, a zero direction or a curve
 * without keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Math.h"

namespace {
// Compares axis by axis, so the tolerance bounds the error of each component and not the distance
// between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Mathf, RoundingAndConversionsAreDefinedForEveryInput) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Halves round to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. NaN gives 0
  // and values outside int stop at its limits, since a plain cast of either is undefined in C++.
  const Case cases[] = {
      {0.5f, 0, 0, 1},
      {1.5f, 2, 1, 2},
      {2.5f, 2, 2, 3},
      {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1},
      {nan, 0, 0, 0},
      {1e20f, INT32_MAX, INT32_MAX, INT32_MAX},
      {-1e20f, INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  // The smallest denormal, not the gap between 1 and the next float that std::numeric_limits calls
  // epsilon.
  EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
}

TEST(Mathf, AnglesAndWrapping) {
  // 10 - 350 is -340, and adding a full turn gives the short way round, 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  // The value climbs to 2 and turns back, so 3 has come down to 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  // Equal ends would divide by zero; the answer is defined as 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
  // 1e-7 moves 1.0f by a single float step, so plain equality would fail here.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Quaternion, EulerAppliesZThenXThenYInALeftHandedFrame) {
  // +90 about Y turns forward to right (clockwise seen from above).
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // +90 about X tips forward down.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // Z first, then X, then Y: the combined turn equals the product in that order.
  Quaternion combined = Quaternion::Euler(30, 40, 50);
  // The rightmost factor acts on a vector first, so the Z turn stands last in the product.
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                      Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_LT(Quaternion::Angle(combined, manual), 0.01f);
  ExpectNear(combined.eulerAngles(), {30, 40, 50}, 1e-3f);
  // Angles are read back in the range from 0 to 360, so -10 returns as 350.
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(Quaternion, LookRotationAndFromTo) {
  Quaternion q = Quaternion::LookRotation({1, 0, 0});
  ExpectNear(q * Vector3::forward(), {1, 0, 0});
  ExpectNear(q * Vector3::up(), {0, 1, 0});
  // A zero vector points nowhere, so no turn is made.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Opposite vectors have a zero cross product and so give no axis. Any perpendicular one will do,
  // so only the turned vector is checked.
  ExpectNear(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3::forward(), {0, 0, -1});
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
}

TEST(Vector3, CrossFollowsTheHandedness) {
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  // A length of 1e-6 counts as too short to have a direction, and the result is zero instead of a
  // unit vector.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90);
}

TEST(Matrix4x4, TrsInverseAndProjection) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then turn, then move: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3, 2, 3).
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
  // View space looks along -Z, so the near plane at distance 1 is z = -1 and maps to depth -1; the
  // far plane maps to 1.
  Vector3 nearCentre = p.MultiplyPoint({0, 0, -1});
  EXPECT_NEAR(nearCentre.z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

TEST(Geometry, RaysPlanesAndBoxes) {
  Plane ground(Vector3::up(), Vector3::zero());
  float enter = 0;
  EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, 5);
  EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));
  Bounds box({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(box.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), enter));
  // The second argument of Bounds is the full size, so the box spans -1 to 1 and the ray from -5
  // meets it after 4.
  EXPECT_FLOAT_EQ(enter, 4);
  EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {1, 0, 0}), enter));
  // A ray that starts inside the box hits at distance 0, not at the far wall.
  EXPECT_FLOAT_EQ(enter, 0);
  EXPECT_FALSE(box.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), enter));
}

TEST(AnimationCurve, EvaluatesKeysWithTangentsAndClamps) {
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(linear.Evaluate(2), 1);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // The ease starts slower than the straight line, which would give 0.1 here.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

TEST(Color, HsvRoundTrip) {
  float h, s, v;
  Color::RGBToHSV(Color(0.2f, 0.6f, 0.4f), h, s, v);
  Color back = Color::HSVToRGB(h, s, v);
  EXPECT_NEAR(back.r, 0.2f, 1e-5f);
  EXPECT_NEAR(back.g, 0.6f, 1e-5f);
  EXPECT_NEAR(back.b, 0.4f, 1e-5f);
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
}
