/*
 * Casts rays against boxes, spheres, capsules and single triangles, and finds the nearest point on
 * boxes, segments and triangles. The functions are pure and share no state; the capsule test is
 * built from the segment and sphere functions. Ray distances are in multiples of `dir`, and when a
 * ray test returns false, `t` and `normal` are left untouched. A ray that starts inside a solid
 * does not hit it.
 */
#include "engine/physics/ShapeGeometry.h"

#include <cmath>

namespace ShapeGeometry {

// The box is centred on the origin with half extents `h`, so the ray must be in its local frame.
// Each axis gives the span of t between two faces; the ray enters at the latest entry and leaves
// at the earliest exit. From (-3, 0, 0) along +x with half extents of 1, x spans 2 to 4: the hit
// is at 2 with normal (-1, 0, 0).
bool RayBox(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& h, float& t, Vector3& normal) {
  float tEnter = -Mathf::Infinity, tExit = Mathf::Infinity;
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float o = origin[i], d = dir[i];
    if (std::fabs(d) < 1e-12f) {
      // Parallel to these faces: dividing would blow up, and the ray can only hit if it already
      // lies between them.
      if (o < -h[i] || o > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - o) / d, t2 = (h[i] - o) / d;
    float sign = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      // A swap means the ray travels towards negative and enters by the positive face, so the
      // normal points to positive.
      sign = 1.0f;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::fmin(tExit, t2);
    if (tEnter > tExit) return false;
  }
  // Starting inside (or on the surface, leaving) is not a hit.
  if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
  t = tEnter;
  normal = Vector3::zero();
  normal[enterAxis] = enterSign;
  return true;
}

// `dir` must have length 1, because the quadratic is solved with a leading coefficient of 1. From
// (-5, 0, 0) along +x at a radius of 2 around the origin: c = 21, b = -5, disc = 4, hit = 3.
bool RaySphere(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, float radius, float& t,
               Vector3& normal) {
  Vector3 m = origin - center;
  float c = Vector3::Dot(m, m) - radius * radius;
  if (c <= 0.0f) return false;  // inside or on it
  float b = Vector3::Dot(m, dir);
  if (b > 0.0f) return false;  // outside and moving away
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float hit = -b - std::sqrt(disc);
  // Rounding can push a hit from just off the surface slightly below 0.
  if (hit < 0.0f) hit = 0.0f;
  if (hit > maxT) return false;
  t = hit;
  normal = (origin + dir * hit - center).normalized();
  return true;
}

bool RayCapsule(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& a, const Vector3& b, float radius,
                float& t, Vector3& normal) {
  Vector3 closest = ClosestPointOnSegment(origin, a, b);
  // Needed before the end spheres are tried: a ray starting in the middle of the tube is outside
  // both and would otherwise hit one from within.
  if ((origin - closest).sqrMagnitude() <= radius * radius) return false;
  Vector3 axis = b - a;
  float len2 = axis.sqrMagnitude();
  float best = Mathf::Infinity;
  Vector3 bestNormal;
  if (len2 > 1e-12f) {
    // The side: |(p - a) x axis|^2 = r^2 |axis|^2 within the segment.
    Vector3 u = axis / std::sqrt(len2);
    Vector3 m = origin - a;
    Vector3 mPerp = m - u * Vector3::Dot(m, u);
    Vector3 dPerp = dir - u * Vector3::Dot(dir, u);
    float qa = Vector3::Dot(dPerp, dPerp), qb = Vector3::Dot(mPerp, dPerp);
    float qc = Vector3::Dot(mPerp, mPerp) - radius * radius;
    // Close to 0 when the ray runs along the axis; it can then enter only through an end sphere.
    if (qa > 1e-12f) {
      float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        float hit = (-qb - std::sqrt(disc)) / qa;
        if (hit >= 0.0f) {
          Vector3 p = origin + dir * hit;
          float s = Vector3::Dot(p - a, u);
          // The quadratic describes an endless cylinder, so hits beyond either end are dropped and
          // left to the spheres.
          if (s >= 0.0f && s * s <= len2) {
            best = hit;
            bestNormal = (p - (a + u * s)).normalized();
          }
        }
      }
    }
  }
  float ts;
  Vector3 ns;
  if (RaySphere(origin, dir, maxT, a, radius, ts, ns) && ts < best) {
    best = ts;
    bestNormal = ns;
  }
  if (RaySphere(origin, dir, maxT, b, radius, ts, ns) && ts < best) {
    best = ts;
    bestNormal = ns;
  }
  if (best > maxT) return false;
  t = best;
  normal = bestNormal;
  return true;
}

bool RayTriangleFront(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& v0, const Vector3& v1,
                      const Vector3& v2, float& t, Vector3& normal) {
  Vector3 e1 = v1 - v0, e2 = v2 - v0;
  Vector3 n = Vector3::Cross(e1, e2);
  float denom = Vector3::Dot(n, dir);
  if (denom >= 0.0f) return false;  // parallel or seen from behind
  // `n` is not normalised, as its length cancels in this division. A triangle without area has a
  // zero `n` and was already rejected above.
  float hit = Vector3::Dot(n, v0 - origin) / denom;
  if (hit < 0.0f || hit > maxT) return false;
  Vector3 p = origin + dir * hit;
  // Inside when p is on the inner side of all three edges, with a margin
  // relative to the triangle's size: the rounding of p must not let a ray
  // through a shared edge or corner (a grid vertex) slip between triangles.
  const float margin = -1e-4f * n.sqrMagnitude();
  // Divided by the squared length of `n`, each value is the weight of the corner opposite the
  // edge, so the margin accepts weights down to -0.0001.
  if (Vector3::Dot(Vector3::Cross(v1 - v0, p - v0), n) < margin) return false;
  if (Vector3::Dot(Vector3::Cross(v2 - v1, p - v1), n) < margin) return false;
  if (Vector3::Dot(Vector3::Cross(v0 - v2, p - v2), n) < margin) return false;
  t = hit;
  normal = n.normalized();
  return true;
}

Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& h) {
  return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y), Mathf::Clamp(p.z, -h.z, h.z)};
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // Guards the division when both ends coincide.
  if (len2 <= 0.0f) return a;
  return a + ab * Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

// From Ericson, Real-Time Collision Detection, 5.1.5 (Voronoi regions).
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  // Corners, edges and face are tested in turn, and the first region that holds p returns.
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // `vc` at or below 0 puts p outside edge ab. If ab is 4 long and p projects 1 from a, d1 = 4 and
  // d3 = -12, giving 0.25.
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Over the face: scaling the three weights to a sum of 1 gives the projection of p, with a
  // taking the remainder.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace ShapeGeometry
