/*
 * Answers bounds, closest-point and ray queries against a triangle mesh placed in the world by a
 * collider's frame. The closest-point and ray queries each build a temporary world-space copy of
 * the vertices and walk its triangles through a callback, so their cost grows with the whole mesh.
 * Nothing is cached between calls. The setters replace the shared mesh or the convex flag and then
 * report the change through ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Mesh.h"

namespace {

// The mesh in world space, each vertex transformed once (a vertex is shared
// by about six triangles): calls fn(v0, v1, v2, triangleIndex) for every
// valid triangle, wound so that its front still faces out under a mirroring
// scale, until fn returns false.
class MeshColliderWorldMesh {
 public:
  // Keeps a reference to the mesh, which must outlive this object. An odd number of negative scale
  // axes mirrors: (-1, 1, 1) gives a product of -1, while (-1, -1, 1) gives 1 and is just a half
  // turn.
  MeshColliderWorldMesh(const PhysicsMesh& mesh, const Collider::Frame& frame) : mesh_(mesh) {
    const Vector3 s = frame.signedScale;
    mirrored_ = s.x * s.y * s.z < 0.0f;
    world_.reserve(mesh.vertices.size());
    for (const Vector3& v : mesh.vertices) world_.push_back(frame.ToWorld(Vector3::Scale(v, s)));
  }

  template <class F>
  void ForEachTriangle(F&& fn) const {
    const int count = static_cast<int>(world_.size());
    for (size_t t = 0; t + 2 < mesh_.triangles.size(); t += 3) {
      int a = mesh_.triangles[t], b = mesh_.triangles[t + 1], c = mesh_.triangles[t + 2];
      // A skipped triangle still uses up its number: with triangle 1 bad, the one at t = 6 is
      // still reported as 2, matching its place in the source list.
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      if (mirrored_) std::swap(b, c);
      if (!fn(world_[static_cast<size_t>(a)], world_[static_cast<size_t>(b)], world_[static_cast<size_t>(c)],
              static_cast<int>(t / 3)))
        return;
    }
  }

  // Whether a point lies behind every face (inside, for a convex mesh).
  bool Inside(const Vector3& position) const {
    bool any = false, inside = true;
    ForEachTriangle([&](const Vector3& a, const Vector3& b, const Vector3& c, int) {
      Vector3 n = Vector3::Cross(b - a, c - a);
      // A triangle without area has no normal and so no side to test; returning true moves on to
      // the next.
      if (n.sqrMagnitude() <= 0.0f) return true;
      any = true;
      if (Vector3::Dot(n, position - a) > 0.0f) inside = false;
      return inside;
    });
    // Without `any`, a mesh with no usable triangle would contain every point.
    return any && inside;
  }

 private:
  const PhysicsMesh& mesh_;
  std::vector<Vector3> world_;
  bool mirrored_ = false;
};

}  // namespace

void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  auto mesh = std::make_shared<PhysicsMesh>();
  mesh->vertices = std::move(vertices);
  mesh->triangles = std::move(triangles);
  SetMesh(std::shared_ptr<const PhysicsMesh>(std::move(mesh)));
}

void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  ShapeChanged();
}

Bounds MeshCollider::ComputeBounds(const Frame& frame) const {
  // With no vertices the loop below would leave the infinite, inverted limits in place.
  if (!mesh_ || mesh_->vertices.empty()) return Bounds(frame.position, Vector3::zero());
  Vector3 mn = Vector3::one() * Mathf::Infinity, mx = Vector3::one() * Mathf::NegativeInfinity;
  for (const Vector3& v : mesh_->vertices) {
    Vector3 w = frame.ToWorld(Vector3::Scale(v, frame.signedScale));
    mn = Vector3::Min(mn, w);
    mx = Vector3::Max(mx, w);
  }
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}

Vector3 MeshCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  if (!mesh_ || mesh_->vertices.empty()) return frame.position;
  const MeshColliderWorldMesh world(*mesh_, frame);
  // Only a convex mesh has an interior; for a surface the nearest triangle point is the answer
  // even when it encloses the position.
  if (convex_ && world.Inside(position)) return position;
  float best = Mathf::Infinity;
  Vector3 bestPoint = frame.position;
  world.ForEachTriangle([&](const Vector3& a, const Vector3& b, const Vector3& c, int) {
    // A triangle whose box is farther than the best so far cannot win.
    Bounds box;
    box.SetMinMax(Vector3::Min(a, Vector3::Min(b, c)), Vector3::Max(a, Vector3::Max(b, c)));
    if (box.SqrDistance(position) >= best) return true;
    Vector3 p = ShapeGeometry::ClosestPointOnTriangle(position, a, b, c);
    float d = (p - position).sqrMagnitude();
    if (d < best) {
      best = d;
      bestPoint = p;
    }
    return true;
  });
  return bestPoint;
}

bool MeshCollider::CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (!mesh_) return false;
  const MeshColliderWorldMesh world(*mesh_, frame);
  // The convex flag adds just this test: the ray is still cast against the listed triangles, not
  // against a computed hull.
  if (convex_ && world.Inside(ray.origin)) return false;
  bool found = false;
  float best = maxDistance;
  world.ForEachTriangle([&](const Vector3& a, const Vector3& b, const Vector3& c, int index) {
    float t;
    Vector3 n;
    // `best` shrinks with each hit. `!found` lets a first hit at exactly maxDistance count, and
    // the strict comparison keeps the earlier triangle on a tie: with a limit of 10, hits at 10, 4
    // and 4 end on the second.
    if (ShapeGeometry::RayTriangleFront(ray.origin, ray.direction, best, a, b, c, t, n) && (!found || t < best)) {
      found = true;
      best = t;
      hit.distance = t;
      hit.normal = n;
      hit.triangleIndex = index;
    }
    return true;
  });
  // On a miss `hit` is left as the caller passed it.
  if (found) hit.point = ray.GetPoint(hit.distance);
  return found;
}

void MeshCollider::SetPrimitive(PrimitiveType type) {
  const Mesh& mesh = *Primitives::GetMesh(type);
  std::vector<int> triangles;
  for (uint32_t i : mesh.triangles()) triangles.push_back(static_cast<int>(i));
  SetMesh(mesh.vertices(), std::move(triangles));
  primitive_ = type;
}

// Both go through their setters, so a value written by reflection also reaches ShapeChanged, and
// `primitive` builds its triangles.
void MeshCollider::DescribeType(Reflect::TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>();
  t.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
  t.Property("primitive", &MeshCollider::primitive, &MeshCollider::SetPrimitive);
}

REGISTER_TYPE(MeshCollider)
