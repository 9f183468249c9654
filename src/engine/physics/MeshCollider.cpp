#include "engine/physics/MeshCollider.h"

#include "engine/physics/ShapeGeometry.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Mesh.h"

namespace {

// Calls fn(v0, v1, v2, triangleIndex) for every valid triangle in world
// space, wound so that its front still faces out under a mirroring scale.
template <class F>
void ForEachWorldTriangle(const PhysicsMesh& mesh, const Collider::Frame& frame, F&& fn) {
  const Vector3 s = frame.signedScale;
  const bool mirrored = s.x * s.y * s.z < 0.0f;
  const int count = static_cast<int>(mesh.vertices.size());
  auto world = [&](int i) { return frame.ToWorld(Vector3::Scale(mesh.vertices[static_cast<size_t>(i)], s)); };
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    if (mirrored) std::swap(b, c);
    if (!fn(world(a), world(b), world(c), static_cast<int>(t / 3))) return;
  }
}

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

bool MeshCollider::InsideConvex(const Frame& frame, const Vector3& position) const {
  bool any = false, inside = true;
  ForEachWorldTriangle(*mesh_, frame, [&](const Vector3& a, const Vector3& b, const Vector3& c, int) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() <= 0.0f) return true;
    any = true;
    if (Vector3::Dot(n, position - a) > 0.0f) inside = false;
    return inside;
  });
  return any && inside;
}

Vector3 MeshCollider::ComputeClosestPoint(const Frame& frame, const Vector3& position) const {
  if (!mesh_ || mesh_->vertices.empty()) return frame.position;
  if (convex_ && InsideConvex(frame, position)) return position;
  float best = Mathf::Infinity;
  Vector3 bestPoint = frame.position;
  ForEachWorldTriangle(*mesh_, frame, [&](const Vector3& a, const Vector3& b, const Vector3& c, int) {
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
  if (convex_ && InsideConvex(frame, ray.origin)) return false;
  bool found = false;
  float best = maxDistance;
  ForEachWorldTriangle(*mesh_, frame, [&](const Vector3& a, const Vector3& b, const Vector3& c, int index) {
    float t;
    Vector3 n;
    if (ShapeGeometry::RayTriangleFront(ray.origin, ray.direction, best, a, b, c, t, n) && (!found || t < best)) {
      found = true;
      best = t;
      hit.distance = t;
      hit.normal = n;
      hit.triangleIndex = index;
    }
    return true;
  });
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

void MeshCollider::DescribeType(Reflect::TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>();
  t.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
  t.Property("primitive", &MeshCollider::primitive, &MeshCollider::SetPrimitive);
}

REGISTER_TYPE(MeshCollider)
