/*
 * Implements the interpolation functions that turn or ease vectors over time. Slerp and
 * RotateTowards treat direction and length separately, turning a unit vector with
 * Quaternion::AngleAxis and then scaling it. The 2D SmoothDamp runs the 3D one with Z at 0, and
 * the caller must pass the same velocity back on each step.
 */
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  Vector3 v(velocity.x, velocity.y, 0.0f);
  Vector3 r = Vector3::SmoothDamp(Vector3(current), Vector3(target), v, smoothTime, maxSpeed, deltaTime);
  velocity = {v.x, v.y};
  return {r.x, r.y};
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.magnitude(), mb = b.magnitude();
  // A near-zero vector has no direction to turn, so blend in a straight line.
  if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / ma, nb = b / mb;
  float angle = Angle(na, nb);
  Vector3 axis = Cross(na, nb);
  // Parallel and opposite vectors give no usable cross product; opposite ones turn about any
  // perpendicular axis.
  if (axis.sqrMagnitude() < 1e-12f) {
    if (Dot(na, nb) > 0.0f) return LerpUnclamped(a, b, t);
    axis = Cross(std::fabs(na.y) < 0.99f ? up() : right(), na);
  }
  Vector3 dir = Quaternion::AngleAxis(angle * t, axis) * na;
  return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta) {
  float mc = current.magnitude(), mt = target.magnitude();
  if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 nc = current / mc, nt = target / mt;
  float angle = std::acos(Mathf::Clamp(Dot(nc, nt), -1.0f, 1.0f));
  float mag = Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
  // Returning nt directly lands exactly on the target direction.
  if (angle <= maxRadians) return nt * mag;
  Vector3 axis = Cross(nc, nt);
  if (axis.sqrMagnitude() < 1e-12f) axis = Cross(std::fabs(nc.y) < 0.99f ? up() : right(), nc);
  return (Quaternion::AngleAxis(maxRadians * Mathf::Rad2Deg, axis) * nc) * mag;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) cheaply: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679.
  float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - targetIn;
  Vector3 originalTo = targetIn;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  Vector3 target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * expo;
  Vector3 output = target + (change + temp) * expo;
  // A positive dot means the step went past the target, so snap to it and stop.
  if (Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : zero();
  }
  return output;
}
