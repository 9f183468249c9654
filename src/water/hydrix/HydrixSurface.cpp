/*
 * Turns a simulation's column grid into a mesh and hands the simulation's variables to the
 * renderer's materials. Update keeps one subscription to the simulation's OnUpdated, whose
 * callback is Bind. LateUpdate drops the mesh once the grid differs from the stored count, spacing
 * and origin, builds a new one if there is none, and binds as well. OnDisable undoes the mesh and
 * the subscription, and the next Update and LateUpdate set them up again.
 */
#include "water/hydrix/HydrixSurface.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertySheet.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

namespace {

// Reused across builds: a rebuild allocates nothing once the lists are grown.
struct Lists {
  std::vector<Vector3> positions, normals;
  std::vector<Vector4> tangents, coords;
  std::vector<uint32_t> indices;
  void Clear() {
    positions.clear();
    normals.clear();
    tangents.clear();
    coords.clear();
    indices.clear();
  }
};
// One set of lists serves every surface, so two builds must not overlap, on threads or nested.
Lists& Shared() {
  static Lists lists;
  return lists;
}

// Adds a wall of k vertex pairs, ground then top, from grid point (x, z) in steps of (dx, dz). The
// third texture coordinate is 1 here and 0 on the top face, which tells the two apart.
void Skirt(Lists& l, int nx, int nz, const Vector3& s, const Vector3& m, const Vector3& n, int x, int z, int dx, int dz,
           int k) {
  const Vector3 t3 = Vector3::Cross(n, Vector3(0, 1, 0));
  const Vector4 tangent(t3.x, t3.y, t3.z, 1.0f);
  auto a = static_cast<uint32_t>(l.positions.size());
  const float u = 1.0f / static_cast<float>(nx - 1), v = 1.0f / static_cast<float>(nz - 1);
  for (int i = 0; i < k; ++i) {
    const float px = m.x + s.x * static_cast<float>(x), pz = m.z + s.z * static_cast<float>(z);
    l.positions.emplace_back(px, 0.0f, pz);
    l.coords.emplace_back(static_cast<float>(x) * u, static_cast<float>(z) * v, 1.0f, 0.0f);
    l.positions.emplace_back(px, 1.0f, pz);
    l.coords.emplace_back(static_cast<float>(x) * u, static_cast<float>(z) * v, 1.0f, 1.0f);
    for (int j = 0; j < 2; ++j) {
      l.normals.push_back(n);
      l.tangents.push_back(tangent);
    }
    x += dx;
    z += dz;
  }
  // Each pair takes two vertices, so k pairs give k - 1 quads: with a = 0 and k = 3 they are 0, 1,
  // 3, 3, 2, 0 and 2, 3, 5, 5, 4, 2.
  for (int i = 0; i < k - 1; ++i, a += 2) l.indices.insert(l.indices.end(), {a, a + 1, a + 3, a + 3, a + 2, a});
}

}  // namespace

HydrixSurface::HydrixSurface() = default;
HydrixSurface::~HydrixSurface() = default;

HydrixSimulation* HydrixSurface::Simulation() const { return simulation.Get(); }
void HydrixSurface::SetSimulation(HydrixSimulation* s) { simulation = s; }

MeshFilter* HydrixSurface::CachedMeshFilter() {
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_.Get();
}
MeshRenderer* HydrixSurface::CachedMeshRenderer() {
  if (!renderer_) renderer_ = GetComponent<MeshRenderer>();
  return renderer_.Get();
}

// Needs nx and nz of at least 2, since the texture steps divide by nx - 1 and nz - 1; LateUpdate
// checks this before the call.
void HydrixSurface::BuildMesh(Mesh& mesh, int nx, int nz, const Vector3& s, const Vector3& m, bool edge) {
  Lists& l = Shared();
  l.Clear();
  const float u = 1.0f / static_cast<float>(nx - 1), v = 1.0f / static_cast<float>(nz - 1);
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      l.positions.emplace_back(m.x + s.x * static_cast<float>(x), 1.0f, m.z + s.z * static_cast<float>(z));
      l.coords.emplace_back(static_cast<float>(x) * u, static_cast<float>(z) * v, 0.0f, 1.0f);
      l.normals.emplace_back(0.0f, 1.0f, 0.0f);
      l.tangents.emplace_back(1.0f, 0.0f, 0.0f, 1.0f);
    }
  for (int z = 0; z < nz - 1; ++z)
    for (int x = 0; x < nx - 1; ++x) {
      // Vertices lie row by row, so with nx = 3 the cell at (0, 0) becomes the triangles 0, 4, 1
      // and 4, 0, 3.
      auto at = [nx](int px, int pz) { return static_cast<uint32_t>(px + pz * nx); };
      l.indices.insert(l.indices.end(),
                       {at(x, z), at(x + 1, z + 1), at(x + 1, z), at(x + 1, z + 1), at(x, z), at(x, z + 1)});
    }
  if (edge) {
    // The four walls walk the border in one loop, each starting at the corner where the last one
    // ended, so Skirt's single index order gives them all the same facing.
    Skirt(l, nx, nz, s, m, Vector3(0, 0, -1), 0, 0, 1, 0, nx);
    Skirt(l, nx, nz, s, m, Vector3(1, 0, 0), nx - 1, 0, 0, 1, nz);
    Skirt(l, nx, nz, s, m, Vector3(0, 0, 1), nx - 1, nz - 1, -1, 0, nx);
    Skirt(l, nx, nz, s, m, Vector3(-1, 0, 0), 0, nz - 1, 0, -1, nz);
  }
  mesh.SetIndexFormat(IndexFormat::UInt32);
  mesh.SetVertices(l.positions);
  mesh.SetUVs(0, std::span<const Vector4>(l.coords));
  mesh.SetNormals(l.normals);
  mesh.SetTangents(l.tangents);
  mesh.SetTriangles(std::span<const uint32_t>(l.indices));
  // The shader lifts the vertices to the water: keep it from being culled.
  mesh.RecalculateBounds();
  Bounds b = mesh.bounds();
  mesh.SetBounds(Bounds(b.center, b.size() + Vector3(0, 1000, 0)));
}

void HydrixSurface::Register() {
  // Nothing to do when already subscribed to the current simulation, or when there is none now and
  // none was registered. A token of 0 means no subscription.
  if (registeredSimulation_.Get() == simulation.Get() && (token_ != 0 || !simulation)) return;
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = simulation;
  // The callback holds a bare this, so it has to be removed before the surface goes away;
  // OnDisable does that.
  if (HydrixSimulation* s = simulation.Get()) token_ = s->OnUpdated.Add([this] { Bind(); });
}

void HydrixSurface::Update() { Register(); }

void HydrixSurface::ReleaseMesh() {
  // A filter that shows some other mesh is left alone.
  if (MeshFilter* f = CachedMeshFilter(); f && f->sharedMesh() == generatedMesh) f->SetSharedMesh(nullptr);
  generatedMesh = nullptr;
}

void HydrixSurface::LateUpdate() {
  HydrixSimulation* s = simulation.Get();
  if (generatedMesh) {
    const bool changed = !s || dirty || s->ColumnCount().x != pointCount.x || s->ColumnCount().y != pointCount.z ||
                         s->ColumnSeparation().x != pointSize.x || s->ColumnSeparation().z != pointSize.z ||
                         s->ColumnMin().x != pointMin.x || s->ColumnMin().z != pointMin.z;
    if (changed) ReleaseMesh();
  }
  if (!s) return;
  if (!generatedMesh) {
    generatedMesh = std::make_shared<Mesh>();
    pointCount = Vector3Int(s->ColumnCount().x, 0, s->ColumnCount().y);
    pointSize = s->ColumnSeparation();
    pointMin = s->ColumnMin();
    // A grid too small for a single cell still gets an empty mesh, and as its counts are stored
    // above, it is not remade every frame.
    if (pointCount.x >= 2 && pointCount.z >= 2)
      BuildMesh(*generatedMesh, pointCount.x, pointCount.z, pointSize, pointMin, edge);
  }
  dirty = false;
  if (MeshFilter* f = CachedMeshFilter()) f->SetSharedMesh(generatedMesh);
  Bind();
}

// Runs from LateUpdate and whenever OnUpdated fires, and does nothing until the simulation is
// activated and a renderer exists. Each material slot's block is read, filled and written back in
// turn, so one block_ serves all slots.
void HydrixSurface::Bind() {
  HydrixSimulation* s = simulation.Get();
  MeshRenderer* r = CachedMeshRenderer();
  if (!s || !s->Activated() || !r) return;
  if (!block_) block_ = std::make_unique<MaterialPropertyBlock>();
  const auto& materials = r->sharedMaterials();
  for (int i = 0; i < static_cast<int>(materials.size()); ++i) {
    if (!materials[static_cast<size_t>(i)]) continue;
    r->GetPropertyBlock(*block_, i);
    s->SetVariables(*block_);
    r->SetPropertyBlock(*block_, i);
  }
}

void HydrixSurface::OnDisable() {
  ReleaseMesh();
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = nullptr;
}

HydrixSurface* HydrixSurface::Create(int layer, Transform* parent) {
  return Create(layer, parent, Vector3(), Quaternion::identity(), Vector3::one());
}

HydrixSurface* HydrixSurface::Create(int layer, Transform* parent, const Vector3& localPosition,
                                     const Quaternion& localRotation, const Vector3& localScale) {
  GameObject* node =
      KESTOV::Common::KestovHelper::CreateNode("Surface", layer, parent, localPosition, localRotation, localScale);
  node->AddComponent<MeshFilter>();
  node->AddComponent<MeshRenderer>();
  return node->AddComponent<HydrixSurface>();
}

// Only the link and the edge switch are described; LateUpdate works out the grid fields and the
// mesh again.
void HydrixSurface::DescribeType(Reflect::TypeBuilder<HydrixSurface>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixSurface");
  t.Field("simulation", &HydrixSurface::simulation);
  t.Field("edge", &HydrixSurface::edge);
}

}  // namespace HYDRIX
