/*
 * Converts between quaternions, Euler angles, axis-angle pairs and basis vectors, and measures and
 * blends rotations. Degenerate input such as a zero quaternion, axis or direction mostly falls
 * back to identity, so callers get a usable rotation. Since q and -q are the same turn, the
 * blends, Angle and ToAngleAxis choose a sign before working. RotateTowards builds on Angle and
 * SlerpUnclamped, which itself hands near-equal rotations to LerpUnclamped.
 */
#include "engine/math/Quaternion.h"

Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q(x, y, z);
  // Assumes a unit quaternion, as nothing is normalized here. For 90 degrees about Z and v = (1,
  // 0, 0), t = (0, 1.4142, 0); t * w adds (0, 1, 0) and the last cross product adds (-1, 0, 0),
  // leaving (0, 1, 0).
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  // Epsilon is the smallest positive float, so the first test catches just a length of 0; the
  // second catches NaN and overflow.
  if (m < Mathf::Epsilon || !std::isfinite(m)) return identity();
  return {x / m, y / m, z / m, w / m};
}

// Dividing the conjugate by the squared length, not the length, makes this a true inverse for
// non-unit quaternions too.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n < Mathf::Epsilon) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
  Vector3 a = axis.normalized();
  if (a == Vector3::zero()) return identity();
  // Rotating a vector applies the quaternion on both sides, so it stores half the angle.
  float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
  Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
  Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
  return qy * qx * qz;
}

namespace {
// fmod keeps the sign of its input, so -90 needs the added 360 to become 270. A tiny negative
// value plus 360 can round to exactly 360, which the last test turns into 0.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  float r02 = 2.0f * (q.x * q.z + q.w * q.y);
  float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float r10 = 2.0f * (q.x * q.y + q.w * q.z);
  float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float r20 = 2.0f * (q.x * q.z - q.w * q.y);
  // Rounding can push the entry slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // Past about 89.7 degrees of X, the arguments of both atan2 calls shrink towards 0 and no longer
  // separate Y from Z.
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Gimbal lock: fold all of the turn into Y.
    ay = std::atan2(-r20, r00);
    az = 0.0f;
  }
  return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg), WrapDegrees(az * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  Quaternion q = normalized();
  // Flipping to w >= 0 picks the shorter turn, keeping the angle within 0..180.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  angleDegrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // Near zero angle the axis is undefined and s too small to divide by, so a fixed unit axis is
  // returned.
  axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right();
}

namespace {
// Expects perpendicular unit vectors with xa x ya = za. The branches pick a component that is well
// away from zero to divide by: for identity the trace is 3, s = 4 and w = 1; for 180 degrees about
// Y the trace is -1, so the m11 branch runs with s = 4 and y = 1.
Quaternion FromBasis(const Vector3& xa, const Vector3& ya, const Vector3& za) {
  // Columns of the rotation matrix are the basis vectors.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r == Vector3::zero()) {
    // Up parallel to forward: pick any perpendicular axis.
    r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f).normalized();
    if (r == Vector3::zero()) r = Vector3::right();
  }
  // f and r are already perpendicular unit vectors, so u needs no normalizing. Recomputing it lets
  // the caller pass an up that leans towards forward.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite vectors have a zero cross product, so a perpendicular axis is made from X, or from Y
  // when a lies along X.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, whose ratio is the tangent of the half
  // angle, so normalizing suffices. At 90 degrees both are 1 and become 0.7071.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // Turns below roughly 0.16 degrees report exactly 0, which RotateTowards relies on to snap to
  // its goal.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = Dot(a, b);
  // Negating b when the dot is negative makes the blend take the shorter arc.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close to parallel, sin(theta) nears 0 and the weights below would lose precision or divide by
  // zero.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
      .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Returning here also avoids dividing by 0. Otherwise the step is a fraction of the arc: 30
  // degrees out of 90 gives t = 0.333, capped at 1 so it cannot overshoot.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}
