/*
 * Answers bounds, closest-point and ray queries for a ball whose world pose comes in as a Frame.
 * The queries take frame.position as the ball's centre and never read center_, so the caller's
 * frame must already include that offset. WorldRadius supplies the scaled radius to all three, and
 * both setters call ShapeChanged after storing the new value.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"

void SphereCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // A NaN fails the comparison too, so it is stored as 0 like a negative radius.
  radius_ = radius > 0.0f ? radius : 0.0f;
  ShapeChanged();
}

float SphereCollider::WorldRadius(const Frame& frame) const {
  // A radius of 0.5 under scale (1, 3, 2) becomes 1.5.
  return radius_ * Mathf::Max(frame.scale.x, Mathf::Max(frame.scale.y, frame.scale.z));
}

Bounds SphereCollider::ComputeBounds(const Frame& frame) const {
  return Bounds(frame.position, Vector3::one() * (2.0f * WorldRadius(frame)));
}

Vector3 SphereCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  Vector3 d = position - frame.position;
  float r = WorldRadius(frame);
  float m = d.magnitude();
  // With a radius of 0 or more, a position at the centre returns here, so the division below never
  // sees a length of 0.
  if (m <= r) return position;
  return frame.position + d * (r / m);
}

bool SphereCollider::CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const {
  float t;
  Vector3 n;
  // The hit is written only on success; a ray starting inside the ball counts as a miss.
  if (!ShapeGeometry::RaySphere(ray.origin, ray.direction, maxDistance, frame.position, WorldRadius(frame), t, n))
    return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = n;
  return true;
}

void SphereCollider::DescribeType(Reflect::TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>();
  t.Property("center", &SphereCollider::center, &SphereCollider::SetCenter);
  t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

REGISTER_TYPE(SphereCollider)
