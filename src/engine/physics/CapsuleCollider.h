#pragma once
// A capsule around `center`, lying along local X, Y or Z (`direction` 0, 1,
// 2). `height` is the full length, caps included; a height below twice the
// radius gives a ball. The radius follows the larger of the two other axes of
// the object's scale, the height the scale of its own axis.
#include "engine/physics/Collider.h"

class CapsuleCollider final : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Capsule; }

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 localCenter() const override { return center_; }
  float radius() const { return radius_; }
  void SetRadius(float radius);  // negative radii count as 0
  float height() const { return height_; }
  void SetHeight(float height);  // negative heights count as 0
  int direction() const { return direction_; }
  void SetDirection(int axis);  // 0 X, 1 Y, 2 Z; other values are refused

  struct WorldShape {
    float radius;
    float halfSegment;  // half the length of the straight part
    Vector3 axis;       // unit direction of the straight part in world space
  };
  WorldShape ComputeWorldShape(const Frame& frame) const;

  Bounds ComputeBounds(const Frame& frame) const override;
  Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const override;
  bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const override;

  static void DescribeType(Reflect::TypeBuilder<CapsuleCollider>& t);

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};
