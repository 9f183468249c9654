#pragma once
// A terrain surface: a grid of heights set as one block. The grid spans
// size.x along the object's X and size.z along its Z from the object's
// position (its corner); a normalised height h (0..1) stands h * size.y
// above it. The object's rotation is followed, its scale is not. Each cell
// is split into two triangles along the diagonal from its (x + 1, z) corner
// to its (x, z + 1) corner. Ground below the surface counts as inside: rays
// from below do not hit it and spheres under it overlap it.
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

class HeightFieldCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::HeightField; }

  // `columns` x `rows` vertices, row by row from z = 0, x fastest; values
  // are clamped to 0..1 (NaN counts as 0). A grid smaller than 2 x 2, or a
  // block of the wrong length, clears the surface and logs an error.
  void SetHeights(int columns, int rows, std::span<const float> normalisedHeights);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const std::vector<float>& heights() const { return heights_; }
  float GetHeight(int x, int z) const;  // normalised; 0 outside the grid
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size);  // negative sizes count as their absolute value
  // Distance between neighbouring vertices along X and Z.
  float cellSizeX() const { return columns_ > 1 ? size_.x / static_cast<float>(columns_ - 1) : 0.0f; }
  float cellSizeZ() const { return rows_ > 1 ? size_.z / static_cast<float>(rows_ - 1) : 0.0f; }

  // World height of the surface under (or over) a world point, on the same
  // triangles that collide; false off the grid.
  bool TrySampleHeight(const Vector3& worldPosition, float& height) const;
  // Counts every SetHeights and SetSize, so physics knows when to copy.
  uint64_t version() const { return version_; }

  Bounds ComputeBounds(const Frame& frame) const override;
  Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const override;
  bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const override;

  static void DescribeType(Reflect::TypeBuilder<HeightFieldCollider>& t);

 private:
  // Height in the grid frame at grid-local (x, z); false off the grid.
  bool LocalHeight(float x, float z, float& y) const;

  std::vector<float> heights_;
  int columns_ = 0;
  int rows_ = 0;
  Vector3 size_ = Vector3::one();
  float minHeight_ = 0.0f, maxHeight_ = 0.0f;  // normalised, of the current block
  uint64_t version_ = 0;
};

// The terrain's collider: a height field under the name terrain code expects.
class TerrainCollider final : public HeightFieldCollider {
 public:
  static void DescribeType(Reflect::TypeBuilder<TerrainCollider>& t);
};
