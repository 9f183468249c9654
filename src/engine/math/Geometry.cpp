/*
 * Intersects a ray with a box by narrowing one interval of distances axis by axis.
 */
#include "engine/math/Geometry.h"

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vector3 mn = min(), mx = max();
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    // Parallel to these two faces: no usable division, so the origin alone decides.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[i] || o > mx[i]) return false;
      continue;
    }
    float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = Mathf::Max(tmin, t1);
    tmax = Mathf::Min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The whole box lies behind the origin.
  if (tmax < 0.0f) return false;
  distance = Mathf::Max(tmin, 0.0f);
  return true;
}
