#pragma once
// A collider made of a triangle mesh in the object's local space, scaled by
// the object's scale. A convex mesh collider collides as the convex hull of
// its vertices and may move on any body; a non-convex one is a surface
// (static, or on a kinematic body; on a moving body it is simulated as its
// hull, with a warning). Triangles face the side their (v1 - v0) x (v2 - v0)
// points to, which in our left-handed world is clockwise seen from outside;
// rays do not hit back faces.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"

struct PhysicsMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
};

class MeshCollider final : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Mesh; }

  // Shared, so that copies of an object share one mesh. Triangles with an
  // index out of range are dropped.
  const std::shared_ptr<const PhysicsMesh>& sharedMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  bool convex() const { return convex_; }
  // Authored as a built-in shape ("primitive": "Cube"): its triangles.
  PrimitiveType primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType type);
  void SetConvex(bool convex);

  Bounds ComputeBounds(const Frame& frame) const override;
  Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const override;
  bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const override;

  static void DescribeType(Reflect::TypeBuilder<MeshCollider>& t);

 private:
  std::shared_ptr<const PhysicsMesh> mesh_;
  bool convex_ = false;
  PrimitiveType primitive_ = PrimitiveType::Cube;
};
