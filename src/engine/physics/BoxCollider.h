#pragma once
// A box of `size` centred on `center` (both in the object's local space).
#include "engine/physics/Collider.h"

class BoxCollider final : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Box; }

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 localCenter() const override { return center_; }
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size);  // negative sizes count as their absolute value
  // Half sizes after the object's scale.
  Vector3 WorldHalfExtents(const Frame& frame) const;

  Bounds ComputeBounds(const Frame& frame) const override;
  Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const override;
  bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const override;

  static void DescribeType(Reflect::TypeBuilder<BoxCollider>& t);

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};
