#include "engine/physics/MeshShatter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"

MeshPiece MeshPiece::FromMesh(const Mesh& mesh) {
  MeshPiece p;
  p.positions = mesh.vertices();
  if (mesh.normals().size() == p.positions.size()) p.normals = mesh.normals();
  std::vector<Vector2> uv = mesh.uv();
  if (uv.size() == p.positions.size()) p.uvs = std::move(uv);
  for (int s = 0; s < mesh.subMeshCount(); ++s) p.subMeshes.push_back(mesh.GetTriangles(s));
  return p;
}

std::shared_ptr<Mesh> MeshPiece::ToMesh(const std::string& name) const {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(name);
  if (positions.size() > 65535) mesh->SetIndexFormat(IndexFormat::UInt32);
  mesh->SetVertices(positions);
  if (normals.size() == positions.size()) mesh->SetNormals(normals);
  if (uvs.size() == positions.size()) mesh->SetUVs(0, std::span<const Vector2>(uvs));
  mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
  for (size_t s = 0; s < subMeshes.size(); ++s)
    mesh->SetTriangles(std::span<const uint32_t>(subMeshes[s]), static_cast<int>(s));
  mesh->RecalculateBounds();
  return mesh;
}

bool MeshPiece::empty() const {
  for (const auto& s : subMeshes)
    if (s.size() >= 3) return false;
  return true;
}

float MeshPiece::Volume() const {
  double v = 0.0;
  for (const auto& s : subMeshes)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const Vector3 &a = positions[s[t]], &b = positions[s[t + 1]], &c = positions[s[t + 2]];
      v += Vector3::Dot(a, Vector3::Cross(b, c));
    }
  return static_cast<float>(v / 6.0);
}

namespace {

// One side of a split being built: vertices copied from the source on
// first use, new ones where an edge crosses the plane (shared by the two
// triangles of that edge), and the crossing points for the cap.
class SideBuilder {
 public:
  SideBuilder(const MeshPiece& source, MeshPiece& out) : source_(source), out_(out) {
    out_.subMeshes.assign(source.subMeshes.size(), {});
  }

  uint32_t Original(uint32_t i) {
    auto [it, fresh] = originals_.try_emplace(i, 0);
    if (fresh) it->second = Add(source_.positions[i], Normal(i), Uv(i));
    return it->second;
  }
  uint32_t Crossing(uint32_t a, uint32_t b, float t) {
    const std::pair<uint32_t, uint32_t> key = a < b ? std::pair(a, b) : std::pair(b, a);
    if (a > b) t = 1.0f - t;
    auto [it, fresh] = crossings_.try_emplace(key, 0);
    if (fresh) {
      const uint32_t lo = key.first, hi = key.second;
      Vector3 n = Vector3::LerpUnclamped(Normal(lo), Normal(hi), t);
      it->second = Add(Vector3::LerpUnclamped(source_.positions[lo], source_.positions[hi], t), n.normalized(),
                       Vector2::LerpUnclamped(Uv(lo), Uv(hi), t));
      cutPoints_.push_back(out_.positions.back());
    }
    return it->second;
  }
  void Triangle(size_t subMesh, uint32_t a, uint32_t b, uint32_t c) {
    auto& list = out_.subMeshes[subMesh];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
  }

  // Closes the cut with a fan around the mean crossing point, each
  // triangle facing `outward`.
  void Cap(const Vector3& planeNormal, const Vector3& outward) {
    if (cutPoints_.size() < 3 || out_.subMeshes.empty()) return;
    Vector3 centre;
    for (const Vector3& p : cutPoints_) centre += p;
    centre /= static_cast<float>(cutPoints_.size());
    Vector3 u = Vector3::Cross(planeNormal, std::fabs(planeNormal.y) < 0.9f ? Vector3::up() : Vector3::right());
    u = u.normalized();
    const Vector3 v = Vector3::Cross(planeNormal, u);
    std::vector<std::pair<float, Vector3>> ring;
    for (const Vector3& p : cutPoints_) {
      const Vector3 d = p - centre;
      ring.emplace_back(std::atan2(Vector3::Dot(d, v), Vector3::Dot(d, u)), p);
    }
    std::stable_sort(ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto uvOf = [&](const Vector3& p) { return Vector2(Vector3::Dot(p, u), Vector3::Dot(p, v)); };
    const uint32_t c = Add(centre, outward, uvOf(centre));
    std::vector<uint32_t> rim;
    for (const auto& [angle, p] : ring) rim.push_back(Add(p, outward, uvOf(p)));
    const size_t last = out_.subMeshes.size() - 1;
    for (size_t i = 0; i < rim.size(); ++i) {
      uint32_t a = rim[i], b = rim[(i + 1) % rim.size()];
      const Vector3 face = Vector3::Cross(out_.positions[a] - centre, out_.positions[b] - centre);
      if (Vector3::Dot(face, outward) < 0.0f) std::swap(a, b);
      Triangle(last, c, a, b);
    }
  }

 private:
  Vector3 Normal(uint32_t i) const { return source_.normals.empty() ? Vector3::zero() : source_.normals[i]; }
  Vector2 Uv(uint32_t i) const { return source_.uvs.empty() ? Vector2() : source_.uvs[i]; }
  uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    out_.positions.push_back(p);
    if (!source_.normals.empty()) out_.normals.push_back(n);
    if (!source_.uvs.empty()) out_.uvs.push_back(uv);
    return static_cast<uint32_t>(out_.positions.size() - 1);
  }

  const MeshPiece& source_;
  MeshPiece& out_;
  std::map<uint32_t, uint32_t> originals_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> crossings_;
  std::vector<Vector3> cutPoints_;
};

// Clips one triangle to the side where `keep` holds of the signed
// distances, as a polygon fanned from its first corner (keeping the
// winding).
void ClipTriangle(SideBuilder& side, size_t subMesh, const uint32_t (&v)[3], const float (&d)[3], bool front) {
  auto inside = [front](float x) { return front ? x >= 0.0f : x < 0.0f; };
  uint32_t poly[4];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    if (inside(d[i])) poly[count++] = side.Original(v[i]);
    if (inside(d[i]) != inside(d[j])) poly[count++] = side.Crossing(v[i], v[j], d[i] / (d[i] - d[j]));
  }
  for (int k = 1; k + 1 < count; ++k) side.Triangle(subMesh, poly[0], poly[k], poly[k + 1]);
}

// The longest side of the box around the piece's used vertices.
float LargestExtent(const MeshPiece& piece, const Vector3& scale = Vector3::one()) {
  Vector3 lo = Vector3::one() * Mathf::Infinity, hi = Vector3::one() * Mathf::NegativeInfinity;
  for (const auto& s : piece.subMeshes)
    for (const uint32_t i : s) {
      lo = Vector3::Min(lo, piece.positions[i]);
      hi = Vector3::Max(hi, piece.positions[i]);
    }
  const Vector3 e = Vector3::Scale(hi - lo, scale);
  return lo.x > hi.x ? 0.0f : std::max(e.x, std::max(e.y, e.z));
}

// Twice the volume over the area, under the object's scale: the thickness
// of a slab, the mean thickness of a wedge.
float Thickness(const MeshPiece& piece, const Vector3& scale) {
  double area = 0.0;
  for (const auto& s : piece.subMeshes)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const Vector3 a = Vector3::Scale(piece.positions[s[t]], scale);
      const Vector3 b = Vector3::Scale(piece.positions[s[t + 1]], scale);
      const Vector3 c = Vector3::Scale(piece.positions[s[t + 2]], scale);
      area += 0.5 * Vector3::Cross(b - a, c - a).magnitude();
    }
  const float volume = piece.Volume() * std::fabs(scale.x * scale.y * scale.z);
  return area > 0.0 ? static_cast<float>(2.0 * volume / area) : 0.0f;
}

}  // namespace

namespace MeshSplitting {

void Split(const MeshPiece& piece, const Vector3& planePoint, const Vector3& planeNormal, MeshPiece& front,
           MeshPiece& back) {
  front = {};
  back = {};
  const Vector3 n = planeNormal.normalized();
  std::vector<float> distance(piece.positions.size());
  for (size_t i = 0; i < piece.positions.size(); ++i) distance[i] = Vector3::Dot(piece.positions[i] - planePoint, n);
  SideBuilder f(piece, front), b(piece, back);
  for (size_t s = 0; s < piece.subMeshes.size(); ++s) {
    const auto& list = piece.subMeshes[s];
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const uint32_t v[3] = {list[t], list[t + 1], list[t + 2]};
      const float d[3] = {distance[v[0]], distance[v[1]], distance[v[2]]};
      if (d[0] >= 0.0f || d[1] >= 0.0f || d[2] >= 0.0f) ClipTriangle(f, s, v, d, true);
      if (d[0] < 0.0f || d[1] < 0.0f || d[2] < 0.0f) ClipTriangle(b, s, v, d, false);
    }
  }
  f.Cap(n, -n);
  b.Cap(n, n);
}

}  // namespace MeshSplitting

bool MeshShatter::Shatter(const Vector3& point) {
  if (IsLastGeneration() || isDestroyRequested()) return false;
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh() || filter->sharedMesh()->vertexCount() == 0) return false;
  GameObject& original = *gameObject();
  const std::string meshName = filter->sharedMesh()->name();

  std::vector<MeshPiece> pieces{MeshPiece::FromMesh(*filter->sharedMesh())};
  // A plane through a corner leaves that corner alone on its side: a
  // "piece" of a point, whose hull is only the collision margin. Such a
  // speck rolls forever and keeps every piece it touches awake, so pieces
  // smaller than this share of the whole are dropped.
  const float speck = 1e-4f * LargestExtent(pieces.front());
  // Planes that meet at a small angle leave a flake between them, thinner
  // than the collision margin and a ten-thousandth of its neighbours' mass:
  // it spins between them and keeps their heap awake. Pieces thinner than
  // this share of the whole (in the world, under the object's scale) go too.
  const Vector3 scale = transform().lossyScale();
  const float flake = 5e-3f * LargestExtent(pieces.front(), scale);
  // A sliver of a hundredth of the whole, when it is not a flake, is light
  // beside its neighbours: every touch of theirs throws it about, and it
  // keeps them awake as it settles. So pieces smaller than that go as well.
  const float sliver = 0.01f * std::max(pieces.front().Volume(), 0.0f);
  auto isPiece = [&](const MeshPiece& p) {
    return !p.empty() && (speck == 0.0f || LargestExtent(p) > speck) &&
           (flake == 0.0f || Thickness(p, scale) > flake) && (sliver == 0.0f || p.Volume() >= sliver);
  };
  const Vector3 local = transform().InverseTransformPoint(point);
  for (int c = 0; c < cuts; ++c) {
    const Vector3 normal = Random::onUnitSphere();
    std::vector<MeshPiece> next;
    for (const MeshPiece& p : pieces) {
      MeshPiece front, back;
      MeshSplitting::Split(p, local, normal, front, back);
      for (MeshPiece* side : {&front, &back})
        if (isPiece(*side)) next.push_back(std::move(*side));
    }
    pieces = std::move(next);
  }

  std::vector<float> volumes;
  float totalVolume = 0.0f;
  for (const MeshPiece& p : pieces) {
    const float v = std::max(p.Volume(), 0.0f);
    volumes.push_back(v);
    totalVolume += v;
  }
  auto* body = GetComponent<Rigidbody>();
  const float mass = body ? body->mass() : 0.0f;

  std::vector<GameObject*> made;
  Transform* parent = transform().parent();
  for (size_t i = 0; i < pieces.size(); ++i) {
    GameObject* copy = Instantiate(original, parent, false);
    copy->SetName(original.name() + " piece " + std::to_string(i));
    auto mesh = pieces[i].ToMesh(meshName + " piece");
    if (auto* f = copy->GetComponent<MeshFilter>()) f->SetSharedMesh(mesh);
    if (auto* s = copy->GetComponent<MeshShatter>()) s->generation = generation + 1;
    MeshCollider* meshCollider = nullptr;
    for (Collider* c : copy->GetComponents<Collider>()) {
      if (!meshCollider && c->shape() == ColliderShape::Mesh)
        meshCollider = static_cast<MeshCollider*>(c);
      else
        c->SetEnabled(false);
    }
    if (!meshCollider) meshCollider = copy->AddComponent<MeshCollider>();
    std::vector<int> triangles;
    for (const auto& s : pieces[i].subMeshes) triangles.insert(triangles.end(), s.begin(), s.end());
    meshCollider->SetMesh(pieces[i].positions, std::move(triangles));
    meshCollider->SetConvex(true);
    meshCollider->SetEnabled(true);
    if (auto* b = copy->GetComponent<Rigidbody>())
      b->SetMass(totalVolume > 0.0f ? mass * volumes[i] / totalVolume : mass / static_cast<float>(pieces.size()));
    made.push_back(copy);
  }

  OnPostSplit.Invoke(made);
  if (sendPostSplitMessage)
    for (IPostSplitListener* listener : original.GetComponents<IPostSplitListener>()) listener->PostSplit(made);
  Object::Destroy(&original);
  return true;
}

void MeshShatter::DescribeType(Reflect::TypeBuilder<MeshShatter>& t) {
  t.Base<Component>();
  t.Field("cuts", &MeshShatter::cuts);
  t.Field("generationLimit", &MeshShatter::generationLimit);
  t.Field("generation", &MeshShatter::generation);
  t.Field("sendPostSplitMessage", &MeshShatter::sendPostSplitMessage);
}

REGISTER_TYPE(MeshShatter)
