/*
 * Stateless numeric routines: random draws, wrap-around arithmetic, interpolation, angles, vector
 * tests, closest points on lines, and conversions between inches, viewport fractions and margins.
 * The vector forms of interpolation and clamping go component by component through a scalar one,
 * and both segment queries share one projection ratio. The screen functions take their metrics as
 * an argument, so CurrentScreen is the one place here that reads the display. The random functions
 * advance a shared generator, so the number and order of their draws are part of their behaviour.
 */
#include "foundation/util/Helpers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"

namespace Helpers {

// The step lies between tolerance / 2 and 1/2, so for a previous value in 0..1 a single wrap is
// enough: 0.9 plus a step of 0.3 gives 1.2, which becomes 0.2. The size is drawn before the sign;
// swapping the two would change what a seeded sequence yields.
float ForcedRandom(float previousValue, float tolerance) {
  float step = Random::Range(tolerance, 1.0f) * 0.5f;
  float sign = Random::value() < 0.5f ? 1.0f : -1.0f;
  float v = previousValue + step * sign;
  if (v < 0.0f) v += 1.0f;
  if (v > 1.0f) v -= 1.0f;
  return v;
}

float GaussianRandom(float mean, float stdDev) {
  float u1 = Random::value();
  float u2 = Random::value();
  // The unit value includes 0, whose logarithm is -infinity; the smallest
  // positive float stands in for it, which keeps both draws and the tail
  // finite.
  if (u1 <= 0.0f) u1 = std::numeric_limits<float>::denorm_min();
  // With u1 at the smallest float the root is about 14.4, which bounds how many deviations a
  // result can lie from the mean.
  return std::sqrt(-2.0f * std::log(u1)) * std::sin(6.2831855f * u2) * stdDev + mean;
}

// fmod keeps the sign of a, so the inner result can be negative; adding n and reducing again lifts
// it: -1 with n = 3 becomes 2. Here n = 0 gives NaN, unlike the integer version.
float Mod(float a, float n) { return std::fmod(std::fmod(a, n) + n, n); }

int Mod(int a, int n) {
  if (n == 0) return 0;
  // In 64 bits so that a + n cannot overflow.
  int64_t r = (static_cast<int64_t>(a) % n + n) % n;
  return static_cast<int>(r);
}

int Sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }

// Without clamping, t outside 0..1 extrapolates: 10 to 20 at 1.5 gives 25.
float Lerp(float a, float b, float t, bool clamp) {
  if (clamp) t = Mathf::Clamp01(t);
  return b * t + a * (1.0f - t);
}
Vector2 Lerp(Vector2 a, Vector2 b, float t, bool clamp) { return {Lerp(a.x, b.x, t, clamp), Lerp(a.y, b.y, t, clamp)}; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t, bool clamp) {
  return {Lerp(a.x, b.x, t, clamp), Lerp(a.y, b.y, t, clamp), Lerp(a.z, b.z, t, clamp)};
}

// Adding half a turn before the reduction and removing it afterwards centres the range on zero:
// 350 to 10 gives -160, then 200, then 20. An exact half turn comes out as -180.
float AngleChange(float oldAngle, float newAngle) {
  return std::fmod(std::fmod(newAngle - oldAngle + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
}

int AngleChange(int oldAngle, int newAngle) {
  int64_t d = static_cast<int64_t>(newAngle) - oldAngle + 180;
  return static_cast<int>((d % 360 + 360) % 360 - 180);
}

// The three weights add up to 1 (0.25, 0.5 and 0.25 at t = 0.5).
Vector3 Bezier(const Vector3& startPoint, const Vector3& controlPoint, const Vector3& endPoint, float t, bool clamp) {
  if (clamp) t = Mathf::Clamp01(t);
  float u = 1.0f - t;
  return startPoint * (u * u) + controlPoint * (2.0f * t * u) + endPoint * (t * t);
}

namespace {
// NaN fails both comparisons and passes through unchanged.
float ClampComponent(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
bool IsNormalFloat(float v) { return std::fpclassify(v) == FP_NORMAL; }
}  // namespace

Vector2 Clamp(Vector2 v, Vector2 min, Vector2 max) {
  return {ClampComponent(v.x, min.x, max.x), ClampComponent(v.y, min.y, max.y)};
}
Vector3 Clamp(const Vector3& v, const Vector3& min, const Vector3& max) {
  return {ClampComponent(v.x, min.x, max.x), ClampComponent(v.y, min.y, max.y), ClampComponent(v.z, min.z, max.z)};
}

bool IsNaN(Vector2 v) { return std::isnan(v.x) || std::isnan(v.y); }
bool IsNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
bool IsNormal(Vector2 v) { return IsNormalFloat(v.x) || IsNormalFloat(v.y); }
bool IsNormal(const Vector3& v) { return IsNormalFloat(v.x) || IsNormalFloat(v.y) || IsNormalFloat(v.z); }

bool Approximately(Vector2 a, Vector2 b) { return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y); }
bool Approximately(const Vector3& a, const Vector3& b) {
  return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) && Mathf::Approximately(a.z, b.z);
}

Vector3 Invert(const Vector3& v) {
  auto inv = [](float c) { return c == 0.0f ? 0.0f : 1.0f / c; };
  return {inv(v.x), inv(v.y), inv(v.z)};
}

Vector3 BeelineDirection(const Vector3& start, const Vector3& end) {
  return Vector3(end.x, 0.0f, end.z) - Vector3(start.x, 0.0f, start.z);
}
float BeelineDistance(const Vector3& start, const Vector3& end) { return BeelineDirection(start, end).magnitude(); }

// A turned result has the length of the reference, not that of the vector.
Vector3 ClampToAngle(const Vector3& vector, const Vector3& reference, float maxAngle) {
  float root = std::sqrt(vector.sqrMagnitude() * reference.sqrMagnitude());
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. Vectors too
  // short to have a direction count as angle 0.
  float angle =
      root < 1e-15f ? 0.0f : std::acos(Mathf::Clamp(Vector3::Dot(vector, reference) / root, -1.0f, 1.0f)) * 57.29578f;
  if (!(angle > maxAngle)) return vector;
  Vector3 axis = Vector3::Cross(reference, vector);
  if (axis.sqrMagnitude() < 1e-12f) {
    // Exactly opposite: any axis square to the reference turns it by the
    // limit; take one about the world up unless the reference lies on it.
    axis = Vector3::Cross(reference, Vector3::up());
    // A vertical reference makes the first cross product vanish too; it cannot also be parallel to
    // the right axis.
    if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(reference, Vector3::right());
  }
  return Quaternion::AngleAxis(maxAngle, axis) * reference;
}

float PointLineDistance(const Vector3& point, const Ray& line) {
  float length = line.direction.magnitude();
  if (length == 0.0f || std::isnan(length)) return std::numeric_limits<float>::max();
  // The cross product's length is the area of a parallelogram on the direction; divided by that
  // base it leaves the height, so the direction need not have unit length.
  Vector3 c = Vector3::Cross(point - line.origin, point - (line.origin + line.direction));
  return c.magnitude() / length;
}

namespace {
// Where testPoint projects onto the segment, unclamped; 0 for a point segment.
float ProjectionRatio(const Vector3& startPoint, const Vector3& endPoint, const Vector3& testPoint) {
  // Dividing by the squared length avoids a root: on a segment from x = 0 to x = 4, a point at x =
  // 6 gives 24 / 16 = 1.5, which the callers clamp to the end point.
  Vector3 d = endPoint - startPoint;
  float sq = d.sqrMagnitude();
  if (sq == 0.0f) return 0.0f;
  return Vector3::Dot(testPoint - startPoint, d) / sq;
}
}  // namespace

float InverseLerp(const Vector3& startPoint, const Vector3& endPoint, const Vector3& testPoint) {
  float s = ProjectionRatio(startPoint, endPoint, testPoint);
  return s < 0.0f ? 0.0f : std::min(s, 1.0f);
}

Vector3 ClosestPointOnLine(const Vector3& startPoint, const Vector3& endPoint, const Vector3& testPoint) {
  float s = ProjectionRatio(startPoint, endPoint, testPoint);
  if (s < 0.0f) return startPoint;
  if (s > 1.0f) return endPoint;
  return startPoint + (endPoint - startPoint) * s;
}

// Treats both rays as infinite lines, so the parameters along them may be negative. The output
// points are zeroed first, which leaves them defined on each early return.
Vector3 LineLineIntersect(const Ray& a, const Ray& b, Vector3& pointA, Vector3& pointB) {
  const Vector3& dA = a.direction;
  const Vector3& dB = b.direction;
  pointA = pointB = Vector3::zero();
  if (dB.sqrMagnitude() < Mathf::Epsilon || dA.sqrMagnitude() < Mathf::Epsilon) return Vector3::zero();
  float aa = Vector3::Dot(dA, dA), bb = Vector3::Dot(dB, dB), ab = Vector3::Dot(dA, dB);
  // Zero for parallel lines, where no single closest pair exists.
  float denominator = aa * bb - ab * ab;
  if (std::fabs(denominator) < Mathf::Epsilon) return Vector3::zero();
  Vector3 w = a.origin - b.origin;
  float e = Vector3::Dot(w, dB);
  float sA = (e * ab - Vector3::Dot(w, dA) * bb) / denominator;
  pointA = a.origin + dA * sA;
  pointB = b.origin + dB * ((e + ab * sA) / bb);
  return (pointA + pointB) / 2.0f;
}

Vector3 LineLineIntersect(const Ray& a, const Ray& b) {
  Vector3 pa, pb;
  return LineLineIntersect(a, b, pa, pb);
}

ScreenMetrics CurrentScreen() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), Screen::dpi()};
}

// A 1920 pixel width at 96 dpi is 20 inches, so 5 inches become 0.25.
Vector2 DeviceToViewport(Vector2 inches, const ScreenMetrics& s) {
  return {inches.x / (s.width / s.dpi), inches.y / (s.height / s.dpi)};
}
Vector2 ViewportToDevice(Vector2 fractions, const ScreenMetrics& s) {
  return {fractions.x * (s.width / s.dpi), fractions.y * (s.height / s.dpi)};
}

// At scale 0.8 on a 1000 by 500 screen, Proportional gives 100 at the sides and 50 vertically,
// while Uniform takes the height alone and gives 50 all round.
Margin GetScaledScreenMargin(float scale, MarginType marginType, const ScreenMetrics& s) {
  const float w = s.width, h = s.height;
  switch (marginType) {
    case MarginType::Proportional: {
      float side = (w - w * scale) / 2.0f, vertical = (h - h * scale) / 2.0f;
      return {side, side, vertical, vertical};
    }
    case MarginType::Uniform: {
      float m = (h - h * scale) / 2.0f;
      return {m, m, m, m};
    }
  }
  throw std::out_of_range("Index was outside the bounds of the array.");
}

}  // namespace Helpers
