/*
 * Reduces a capsule to a world-space segment with a radius, and answers every geometry query from
 * that. ComputeWorldShape does the reduction from the settings and the frame, so bounds, closest
 * point and ray casts agree on scaling. Accepted setter changes end in ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"

void CapsuleCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // Written as a test for > 0 so that NaN also ends up as 0.
  radius_ = radius > 0.0f ? radius : 0.0f;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height > 0.0f ? height : 0.0f;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // The axis is later used as a component index, so a bad value is logged and the old direction
  // stays, without a rebuild.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider direction must be 0, 1 or 2, not {0}", axis);
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

CapsuleCollider::WorldShape CapsuleCollider::ComputeWorldShape(const Frame& frame) const {
  // a is the capsule's own axis, b and c the two across it: direction 1 gives a = 1, b = 2, c = 0.
  int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
  float radius = radius_ * Mathf::Max(frame.scale[b], frame.scale[c]);
  // Half the scaled height less one cap. Height 2, radius 0.5 and scale (1, 2, 3) along Y give
  // radius 1.5 and half = 2 - 1.5 = 0.5. The floor of 0 turns a too-short capsule into a ball.
  float half = Mathf::Max(0.0f, height_ * frame.scale[a] * 0.5f - radius);
  Vector3 local;
  local[a] = 1.0f;
  return {radius, half, frame.rotation * local};
}

Bounds CapsuleCollider::ComputeBounds(const Frame& frame) const {
  WorldShape s = ComputeWorldShape(frame);
  Vector3 e(std::fabs(s.axis.x), std::fabs(s.axis.y), std::fabs(s.axis.z));
  return Bounds(frame.position, (e * s.halfSegment + Vector3::one() * s.radius) * 2.0f);
}

Vector3 CapsuleCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  WorldShape s = ComputeWorldShape(frame);
  Vector3 onAxis = ShapeGeometry::ClosestPointOnSegment(position, frame.position - s.axis * s.halfSegment,
                                                        frame.position + s.axis * s.halfSegment);
  Vector3 d = position - onAxis;
  float m = d.magnitude();
  // Inside points return unchanged. As the radius is never negative, passing this test also means
  // m > 0 for the division.
  if (m <= s.radius) return position;
  return onAxis + d * (s.radius / m);
}

bool CapsuleCollider::CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const {
  WorldShape s = ComputeWorldShape(frame);
  float t;
  Vector3 n;
  if (!ShapeGeometry::RayCapsule(ray.origin, ray.direction, maxDistance, frame.position - s.axis * s.halfSegment,
                                 frame.position + s.axis * s.halfSegment, s.radius, t, n))
    return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = n;
  return true;
}

void CapsuleCollider::DescribeType(Reflect::TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>();
  t.Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter);
  t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  t.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  t.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

REGISTER_TYPE(CapsuleCollider)
