#pragma once
// A ball of `radius` around `center` (local space); the radius grows with the
// largest axis of the object's scale.
#include "engine/physics/Collider.h"

class SphereCollider final : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Sphere; }

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 localCenter() const override { return center_; }
  float radius() const { return radius_; }
  void SetRadius(float radius);  // negative radii count as 0
  float WorldRadius(const Frame& frame) const;

  Bounds ComputeBounds(const Frame& frame) const override;
  Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const override;
  bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const override;

  static void DescribeType(Reflect::TypeBuilder<SphereCollider>& t);

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};
