/*
 * Stores a grid of normalised heights and answers height samples, bounds, closest points and ray
 * casts from it. The setters write the members, raise the version and then tell the physics world,
 * if the collider has a state in one. The queries bring world input into the grid's own frame,
 * find the cells by dividing by the cell size, and turn the result back. Sampling, closest points
 * and rays must share one split of each cell into triangles, or they would disagree about where
 * the ground is. A rejected grid is kept as 0 x 0, which the queries test for first.
 */
#include "engine/physics/HeightFieldCollider.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"

void HeightFieldCollider::SetHeights(int columns, int rows, std::span<const float> heights) {
  // Compared before the members are overwritten; it tells the world whether the grid kept its
  // dimensions and only the heights changed.
  bool sameGrid = columns == columns_ && rows == rows_;
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    Log::Error("Height field {0} needs at least 2 x 2 heights and one value per vertex (got {1} x {2}, {3} values)",
               name(), columns, rows, static_cast<int64_t>(heights.size()));
    // A bad block goes on as an empty grid instead of returning, so the old surface is dropped and
    // the world still hears of it.
    columns = rows = 0;
    heights = {};
    sameGrid = false;
  }
  columns_ = columns;
  rows_ = rows;
  heights_.resize(heights.size());
  // The extremes start at the wrong ends so that the first values replace them: 0.2 and 0.7 end as
  // 0.2 and 0.7. An empty grid keeps 0 and 0.
  minHeight_ = heights.empty() ? 0.0f : 1.0f;
  maxHeight_ = 0.0f;
  for (size_t i = 0; i < heights.size(); ++i) {
    float h = std::isnan(heights[i]) ? 0.0f : Mathf::Clamp01(heights[i]);
    heights_[i] = h;
    minHeight_ = Mathf::Min(minHeight_, h);
    maxHeight_ = Mathf::Max(maxHeight_, h);
  }
  // Raised before the notice, so that a version compared during the call is already the new one.
  ++version_;
  if (ColliderState* s = physicsState()) s->world->ColliderChanged(*s, sameGrid);
}

void HeightFieldCollider::SetSize(const Vector3& size) {
  // Made positive before the comparison, so -5 after 5 counts as no change.
  const Vector3 value(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
  // A world regenerated at the same size sets it again: rebuilding the shape
  // would drop and find again its pairs with every body on it.
  if (value == size_) return;
  size_ = value;
  ++version_;
  ShapeChanged();
}

float HeightFieldCollider::GetHeight(int x, int z) const {
  if (x < 0 || z < 0 || x >= columns_ || z >= rows_) return 0.0f;
  // Rows follow each other: with 4 columns, (1, 2) is entry 2 * 4 + 1 = 9.
  return heights_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
}

bool HeightFieldCollider::LocalHeight(float x, float z, float& y) const {
  float cx = cellSizeX(), cz = cellSizeZ();
  if (columns_ < 2 || cx <= 0.0f || cz <= 0.0f) return false;
  float fx = x / cx, fz = z / cz;
  // Written as a negated test so that NaN coordinates fail it too.
  if (!(fx >= 0.0f && fz >= 0.0f && fx <= columns_ - 1 && fz <= rows_ - 1)) return false;
  // The far edge belongs to the last cell: with 3 columns, fx = 2 gives i = 1 and u = 1, not a
  // cell past the end.
  int i = Mathf::Min(static_cast<int>(fx), columns_ - 2), j = Mathf::Min(static_cast<int>(fz), rows_ - 2);
  float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  float h00 = GetHeight(i, j), h10 = GetHeight(i + 1, j), h01 = GetHeight(i, j + 1), h11 = GetHeight(i + 1, j + 1);
  // Each triangle is a plane measured from its own right-angled corner. With h10 = h01 = 1 and the
  // others 0, u = v = 0.75 gives 0.25 + 0.25 = 0.5, where a bilinear blend would give 0.375.
  float h = u + v <= 1.0f ? h00 + u * (h10 - h00) + v * (h01 - h00)
                          : h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
  y = h * size_.y;
  return true;
}

bool HeightFieldCollider::TrySampleHeight(const Vector3& worldPosition, float& height) const {
  Frame f = frame();
  Vector3 local = f.ToLocal(worldPosition);
  float y;
  if (!LocalHeight(local.x, local.z, y)) return false;
  // Along the grid's up axis, back in the world.
  height = f.ToWorld(Vector3(local.x, y, local.z)).y;
  return true;
}

Bounds HeightFieldCollider::ComputeBounds(const Frame& frame) const {
  Vector3 lo(0.0f, minHeight_ * size_.y, 0.0f), hi(size_.x, maxHeight_ * size_.y, size_.z);
  // An empty grid shrinks to a single point at the frame's origin.
  if (columns_ < 2) hi = lo;
  Bounds b(frame.ToWorld(lo), Vector3::zero());
  for (int c = 1; c < 8; ++c)
    b.Encapsulate(frame.ToWorld({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z}));
  return b;
}

Vector3 HeightFieldCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  if (columns_ < 2) return frame.position;
  Vector3 p = frame.ToLocal(position);
  float y;
  if (LocalHeight(p.x, p.z, y) && p.y <= y) return position;  // in the ground
  // The surface point straight over or under the point (or over the nearest
  // edge) bounds the search to the cells within reach of it.
  Vector3 edge(Mathf::Clamp(p.x, 0.0f, size_.x), 0.0f, Mathf::Clamp(p.z, 0.0f, size_.z));
  LocalHeight(edge.x, edge.z, edge.y);
  Vector3 best = edge;
  float bestD = (edge - p).sqrMagnitude();
  // A cell further away than this along x or z cannot hold a nearer point. With p.x = 5, a reach
  // of 2 and cells of 1, columns 3 to 7 are searched.
  float reach = std::sqrt(bestD);
  float cx = cellSizeX(), cz = cellSizeZ();
  int i0 = Mathf::Max(0, static_cast<int>(std::floor((p.x - reach) / cx)));
  int i1 = Mathf::Min(columns_ - 2, static_cast<int>(std::floor((p.x + reach) / cx)));
  int j0 = Mathf::Max(0, static_cast<int>(std::floor((p.z - reach) / cz)));
  int j1 = Mathf::Min(rows_ - 2, static_cast<int>(std::floor((p.z + reach) / cz)));
  auto vertex = [&](int i, int j) {
    return Vector3(static_cast<float>(i) * cx, GetHeight(i, j) * size_.y, static_cast<float>(j) * cz);
  };
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      Vector3 v00 = vertex(i, j), v10 = vertex(i + 1, j), v01 = vertex(i, j + 1), v11 = vertex(i + 1, j + 1);
      for (int t = 0; t < 2; ++t) {
        Vector3 q = t == 0 ? ShapeGeometry::ClosestPointOnTriangle(p, v00, v01, v10)
                           : ShapeGeometry::ClosestPointOnTriangle(p, v10, v01, v11);
        float d = (q - p).sqrMagnitude();
        if (d < bestD) {
          bestD = d;
          best = q;
        }
      }
    }
  return frame.ToWorld(best);
}

bool HeightFieldCollider::CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const {
  float cx = cellSizeX(), cz = cellSizeZ();
  if (columns_ < 2 || cx <= 0.0f || cz <= 0.0f) return false;
  // The direction is only turned, not moved. Lengths stay the same, so distances along the ray
  // hold in both frames.
  Quaternion inv = Quaternion::Inverse(frame.rotation);
  Vector3 o = frame.ToLocal(ray.origin), d = inv * ray.direction;
  // Clip the ray to the grid's box.
  float t0 = 0.0f, t1 = maxDistance;
  // A level field has a box without thickness; the pad keeps rounding from rejecting rays that
  // meet it. A size.y of 10 gives 0.001.
  const float pad = 1e-4f * Mathf::Max(1.0f, size_.y);
  Vector3 lo(0.0f, minHeight_ * size_.y - pad, 0.0f), hi(size_.x, maxHeight_ * size_.y + pad, size_.z);
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this pair of planes never crosses them, so it only has to start between
    // them; dividing would blow up.
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = Mathf::Max(t0, ta);
    t1 = Mathf::Min(t1, tb);
    if (t0 > t1) return false;
  }
  // Walk the cells under the ray in order; the first hit is the nearest.
  Vector3 start = o + d * t0;
  // A start on the far edge, or rounded just outside, would floor to a cell that does not exist.
  int i = Mathf::Clamp(static_cast<int>(std::floor(start.x / cx)), 0, columns_ - 2);
  int j = Mathf::Clamp(static_cast<int>(std::floor(start.z / cz)), 0, rows_ - 2);
  int stepI = d.x > 0.0f ? 1 : -1, stepJ = d.z > 0.0f ? 1 : -1;
  // Ray distances to the next grid line, measured from the origin like t1. With cells of 2, i = 1,
  // o.x = 0 and d.x = 0.5, the line at 4 is 8 away and later ones follow every 4. Infinity keeps a
  // parallel axis from being stepped.
  float nextX = std::fabs(d.x) > 1e-12f ? ((i + (stepI > 0 ? 1 : 0)) * cx - o.x) / d.x : Mathf::Infinity;
  float nextZ = std::fabs(d.z) > 1e-12f ? ((j + (stepJ > 0 ? 1 : 0)) * cz - o.z) / d.z : Mathf::Infinity;
  float deltaX = std::fabs(d.x) > 1e-12f ? cx / std::fabs(d.x) : Mathf::Infinity;
  float deltaZ = std::fabs(d.z) > 1e-12f ? cz / std::fabs(d.z) : Mathf::Infinity;
  auto vertex = [&](int x, int z) {
    return Vector3(static_cast<float>(x) * cx, GetHeight(x, z) * size_.y, static_cast<float>(z) * cz);
  };
  while (i >= 0 && j >= 0 && i <= columns_ - 2 && j <= rows_ - 2) {
    Vector3 v00 = vertex(i, j), v10 = vertex(i + 1, j), v01 = vertex(i, j + 1), v11 = vertex(i + 1, j + 1);
    float best = maxDistance, t;
    Vector3 n, bestN;
    int found = -1;
    // Both triangles list their corners so that the face points up; swapping two would turn it
    // over.
    if (ShapeGeometry::RayTriangleFront(o, d, best, v00, v01, v10, t, n)) {
      best = t;
      bestN = n;
      found = 0;
    }
    if (ShapeGeometry::RayTriangleFront(o, d, best, v10, v01, v11, t, n) && (found < 0 || t < best)) {
      best = t;
      bestN = n;
      found = 1;
    }
    if (found >= 0) {
      hit.distance = best;
      hit.point = ray.GetPoint(best);
      hit.normal = frame.rotation * bestN;
      // Two triangles per cell, row by row: with 5 columns, the second one of cell (1, 2) is 2 *
      // (2 * 4 + 1) + 1 = 19.
      hit.triangleIndex = 2 * (j * (columns_ - 1) + i) + found;
      return true;
    }
    // The next cell begins beyond the clipped ray, so nothing is left to hit.
    if (Mathf::Min(nextX, nextZ) > t1) break;
    if (nextX < nextZ) {
      i += stepI;
      nextX += deltaX;
    } else {
      j += stepJ;
      nextZ += deltaZ;
    }
  }
  return false;
}

void HeightFieldCollider::DescribeType(Reflect::TypeBuilder<HeightFieldCollider>& t) {
  t.Base<Collider>();
  // Goes through SetSize, so a reflected write is made positive and reaches physics as well. The
  // heights are not described here.
  t.Property("size", &HeightFieldCollider::size, &HeightFieldCollider::SetSize);
}

void TerrainCollider::DescribeType(Reflect::TypeBuilder<TerrainCollider>& t) { t.Base<HeightFieldCollider>(); }

REGISTER_TYPE(HeightFieldCollider)
REGISTER_TYPE(TerrainCollider)
