/*
 * Answers bounds, closest-point and ray queries for a box. Point and ray queries are moved into
 * the box's own frame, where it is axis-aligned around the origin, and the results are turned back
 * to world space. Scale enters only through WorldHalfExtents.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"

void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
  size_ = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  ShapeChanged();
}

Vector3 BoxCollider::WorldHalfExtents(const Frame& frame) const { return Vector3::Scale(size_, frame.scale) * 0.5f; }

Bounds BoxCollider::ComputeBounds(const Frame& frame) const {
  Vector3 h = WorldHalfExtents(frame);
  Vector3 ax = frame.rotation * Vector3(h.x, 0, 0), ay = frame.rotation * Vector3(0, h.y, 0),
          az = frame.rotation * Vector3(0, 0, h.z);
  // Summing the absolute reach of the three rotated half axes gives the tightest axis-aligned box.
  // Half extents of 1 turned 45 degrees about Y reach 0.707 + 0.707 = 1.414 along X.
  Vector3 e(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
  return Bounds(frame.position, e * 2.0f);
}

Vector3 BoxCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  return frame.ToWorld(ShapeGeometry::ClosestPointOnBox(frame.ToLocal(position), WorldHalfExtents(frame)));
}

bool BoxCollider::CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Only rotation and translation are undone, not scale, so t measured in the local frame is also
  // valid along the world ray.
  Quaternion inv = Quaternion::Inverse(frame.rotation);
  float t;
  Vector3 n;
  if (!ShapeGeometry::RayBox(frame.ToLocal(ray.origin), inv * ray.direction, maxDistance, WorldHalfExtents(frame), t,
                             n))
    return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = frame.rotation * n;
  return true;
}

void BoxCollider::DescribeType(Reflect::TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>();
  t.Property("center", &BoxCollider::center, &BoxCollider::SetCenter);
  t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

REGISTER_TYPE(BoxCollider)
