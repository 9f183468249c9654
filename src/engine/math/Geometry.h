/*
 * Supplies small value types for rays, planes, boxes and rectangles, with the queries between
 * them. Plane::Raycast and Bounds::IntersectRay report a distance that Ray::GetPoint turns back
 * into a point; it is a true length only while the ray's direction has unit length. Bounds counts
 * its faces as inside, while the rectangles leave out their upper edges, so that neighbours in a
 * grid do not both claim a point.
 */
#pragma once
// Rays, planes, boxes and rectangles.
#include "engine/math/Vector3.h"

struct Ray {
  Vector3 origin;
  // Only the constructor normalises, so code that assigns this field must supply a unit vector
  // itself.
  Vector3 direction = Vector3::forward();  // kept normalised

  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vector3 normal = Vector3::up();
  float distance = 0.0f;  // plane is dot(normal, p) + distance = 0

  Plane() = default;
  Plane(const Vector3& n, float d) : normal(n.normalized()), distance(d) {}
  // The dot product reads the member, already normalised because it is declared before distance.
  // Normal (0, 2, 0) through (0, 3, 0) is stored as (0, 1, 0) with distance -3.
  Plane(const Vector3& n, const Vector3& point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
  // The order of the points sets the facing: swapping two of them flips the normal.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c) : Plane(Vector3::Cross(b - a, c - a), a) {}

  float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
  // A point exactly on the plane counts as being on the back side.
  bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
  Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
  // Distance along the ray to the plane; false when parallel or behind (enter
  // is then negative or 0).
  bool Raycast(const Ray& ray, float& enter) const {
    float vdot = Vector3::Dot(ray.direction, normal);
    // Solves the plane equation for a point along the ray. From height 5 straight down to the
    // ground plane, ndot is -5 and vdot -1, so enter is 5.
    float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-6f) {
      enter = 0.0f;
      return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
  }
};

// Axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  // Takes the full size but stores half of it: size 2 gives extents of 1.
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  bool operator==(const Bounds&) const = default;

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    // The extents come first because the centre is derived from them: 1 to 5 gives extent 2 and
    // centre 3.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }

  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // Boxes that merely touch count as intersecting, unlike Rect::Overlaps.
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // Grows the present box, so whatever it already covers stays inside.
  void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
  }
  // The amount is added to the whole size, half on each side: Expand(1) turns size 2 into 3.
  void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
  // A point inside comes back unchanged, which makes SqrDistance 0 there.
  Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
  float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
  // Slab test; distance is 0 when the ray starts inside.
  bool IntersectRay(const Ray& ray, float& distance) const;
};

// Screen or texture rectangle; y grows upwards.
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  constexpr bool operator==(const Rect&) const = default;

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  // Strict comparisons, so rectangles that share just an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Not clamped: a coordinate of 1.5 lands half a width beyond the far edge.
  Vector2 NormalizedToPoint(Vector2 n) const {
    return {Mathf::LerpUnclamped(x, xMax(), n.x), Mathf::LerpUnclamped(y, yMax(), n.y)};
  }
  Vector2 PointToNormalized(Vector2 p) const {
    return {Mathf::InverseLerp(x, xMax(), p.x), Mathf::InverseLerp(y, yMax(), p.y)};
  }
};

// Covers whole cells from x up to but not including xMax: x = 2 with width 3 holds 2, 3 and 4.
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectInt&) const = default;
  constexpr int xMin() const { return x; }
  constexpr int yMin() const { return y; }
  constexpr int xMax() const { return x + width; }
  constexpr int yMax() const { return y + height; }
  constexpr bool Contains(int px, int py) const { return px >= x && px < xMax() && py >= y && py < yMax(); }
};
