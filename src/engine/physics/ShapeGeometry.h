#pragma once
// Exact geometry of the primitive shapes in their own frame, shared by the
// colliders (closest points, rays) and the queries.
#include "engine/math/Vector3.h"

namespace ShapeGeometry {

// Nearest hit at t in [0, maxT] of the ray origin + t * dir (dir of unit
// length) entering the shape from outside; false when the origin is inside
// or the ray misses. `normal` is the outward surface normal at the hit.
bool RayBox(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& halfExtents, float& t,
            Vector3& normal);
bool RaySphere(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, float radius, float& t,
               Vector3& normal);
// A capsule around the segment a..b.
bool RayCapsule(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& a, const Vector3& b, float radius,
                float& t, Vector3& normal);
// Hit of the front face of a triangle (the side (v1-v0)x(v2-v0) points to).
bool RayTriangleFront(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& v0, const Vector3& v1,
                      const Vector3& v2, float& t, Vector3& normal);

Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& halfExtents);  // p itself inside
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace ShapeGeometry
