/*
 * Each frame LateUpdate finds the observed point, moves the box's corner under it with Place,
 * switches the renderer off when AboveTheWater says so, and hands the shader its values through
 * Bind. The mesh is rebuilt only while `dirty` is set, because its size depends on nothing but the
 * tile radius and the column spacing. Update keeps one subscription to the current simulation, so
 * that Bind also runs after a water step and not just once a frame. OnDisable undoes both the
 * subscription and the mesh, and OnEnable marks the mesh for rebuilding.
 */
#include "water/hydrix/HydrixUnderwater.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/RenderTexture.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;

// Defined here rather than in the header because the unique_ptr member needs the complete
// MaterialPropertyBlock type to destroy it.
HydrixUnderwater::HydrixUnderwater() = default;
HydrixUnderwater::~HydrixUnderwater() = default;

HydrixSimulation* HydrixUnderwater::Simulation() const { return simulation.Get(); }
void HydrixUnderwater::SetSimulation(HydrixSimulation* s) { simulation = s; }
Transform* HydrixUnderwater::Observer() const {
  GameObject* g = observer.Get();
  return g ? &g->transform() : nullptr;
}
// Kept as a handle to the object, not to the transform; null clears it, and Watcher then falls
// back to the main camera.
void HydrixUnderwater::SetObserver(Transform* t) { observer = t ? t->gameObject() : nullptr; }

void HydrixUnderwater::SetTileRadius(int value) {
  if (value == tileRadius) return;
  tileRadius = value;
  dirty = true;
}

// Looks the component up again whenever the handle is empty, so a filter added later is still
// found.
MeshFilter* HydrixUnderwater::CachedMeshFilter() {
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_.Get();
}
MeshRenderer* HydrixUnderwater::CachedMeshRenderer() {
  if (!renderer_) renderer_ = GetComponent<MeshRenderer>();
  return renderer_.Get();
}

// Null when there is neither an observer nor a main camera; callers then use the origin or height
// 0.
Transform* HydrixUnderwater::Watcher() const {
  if (Transform* t = Observer()) return t;
  Camera* c = Camera::main();
  return c ? &c->transform() : nullptr;
}

// Local x and z run from 0 to 2R times the spacing, and y from 0 to 1. For R = 1 each layer has 9
// points and each wall 6, which makes 42 vertices and 96 indices.
void HydrixUnderwater::BuildMesh(Mesh& mesh, int tileRadius, const Vector3& s) {
  // Scratch buffers shared by all instances to save allocations, so two calls must not overlap.
  static std::vector<Vector3> positions;
  static std::vector<Vector2> coords;
  static std::vector<uint32_t> indices;
  positions.clear();
  coords.clear();
  indices.clear();
  const int t = 2 * tileRadius;
  const auto row = static_cast<uint32_t>(t + 1);
  for (int layer = 0; layer < 2; ++layer) {
    const float h = layer == 0 ? 1.0f : 0.0f;
    const auto base = static_cast<uint32_t>(positions.size());
    for (int i = 0; i <= t; ++i)
      for (int j = 0; j <= t; ++j) positions.emplace_back(s.x * static_cast<float>(j), h, s.z * static_cast<float>(i));
    for (int i = 0; i < t; ++i)
      for (int j = 0; j < t; ++j) {
        const uint32_t b = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j), c = b + row + 1,
                       d = b + row;
        // The two layers are wound in opposite order, so that top and bottom both face the same
        // side of the box, inner or outer.
        if (layer == 0)
          indices.insert(indices.end(), {b, b + 1, c, c, d, b});
        else
          indices.insert(indices.end(), {b, c, b + 1, c, b, d});
      }
  }
  struct Wall {
    int x, z, dx, dz;
  };
  // The starts and directions make one closed loop, (0,0) to (t,0) to (t,t) to (0,t) and back,
  // which gives all four walls the same facing. Reversing one direction would flip that wall.
  for (Wall w : {Wall{0, 0, 1, 0}, Wall{0, t, 0, -1}, Wall{t, 0, 0, 1}, Wall{t, t, -1, 0}}) {
    auto a = static_cast<uint32_t>(positions.size());
    // Points come in pairs, upper then lower, so a quad uses a, a + 1 and the next pair a + 2, a +
    // 3.
    for (int k = 0; k <= t; ++k, w.x += w.dx, w.z += w.dz) {
      positions.emplace_back(s.x * static_cast<float>(w.x), 1.0f, s.z * static_cast<float>(w.z));
      positions.emplace_back(s.x * static_cast<float>(w.x), 0.0f, s.z * static_cast<float>(w.z));
    }
    for (int k = 0; k < t; ++k, a += 2) indices.insert(indices.end(), {a, a + 1, a + 3, a + 3, a + 2, a});
  }
  coords.assign(positions.size(), Vector2(0, 0));
  mesh.Clear();
  mesh.SetIndexFormat(IndexFormat::UInt32);
  mesh.SetVertices(positions);
  mesh.SetUVs(0, std::span<const Vector2>(coords));
  mesh.SetTriangles(std::span<const uint32_t>(indices));
  mesh.RecalculateBounds();
  Bounds b = mesh.bounds();
  // The geometry is one unit high; the extra 1000 in height keeps culling from judging the box by
  // that alone.
  mesh.SetBounds(Bounds(b.center, b.size() + Vector3(0, 1000, 0)));
}

Vector3 HydrixUnderwater::Place(const Vector3& p, int tileRadius, const Vector3& s, Vector2Int count,
                                const Vector3& m) {
  const float r = static_cast<float>(tileRadius);
  auto axis = [r](float pos, float min, float sep, int n) {
    // The centre stays R columns away from both borders. On a grid narrower than the box the upper
    // limit would fall below the lower one, which std::clamp does not allow, hence the max.
    float u = std::clamp(pos - min, sep * r, std::max(sep * r, sep * static_cast<float>(n - 1) - sep * r));
    // Moving back by R - 0.5 columns and then rounding down puts the centre on the nearest column.
    // With spacing 2, R = 1, 11 columns and u = 7.3, this gives 6.3, then 6: the box covers 6 to
    // 10 around column position 8.
    u -= sep * (r - 0.5f);
    u -= KestovHelper::Mod(u, sep);
    return u + min;
  };
  return Vector3(axis(p.x, m.x, s.x, count.x), m.y, axis(p.z, m.z, s.z, count.y));
}

bool HydrixUnderwater::AboveTheWater(const HydrixSimulation& s, const Vector3& world) {
  const RenderTexture* ground = s.CurrentHydrixDataA().get();
  const RenderTexture* depth = s.CurrentHydrixDataC().get();
  // While the answer can't be read on the CPU it is false, which leaves the box drawn.
  if (!ground || !depth || ground->isGpuNewer() || depth->isGpuNewer()) return false;
  const TexelBuffer& a = ground->texels();
  const TexelBuffer& c = depth->texels();
  if (a.width() < 1 || a.height() < 1 || c.width() != a.width() || c.height() != a.height()) return false;
  const Vector3 p = s.WorldToColumn().MultiplyPoint(world);
  // The bilinear lookup at p blends the (clamped) columns around it.
  const int x0 = std::clamp(static_cast<int>(std::floor(p.x)), 0, a.width() - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(p.y)), 0, a.height() - 1);
  // Takes the highest ground plus depth of the four columns; at the last row or column the
  // neighbour is the same column again.
  float top = -std::numeric_limits<float>::infinity();
  for (int y : {y0, std::min(y0 + 1, a.height() - 1)})
    for (int x : {x0, std::min(x0 + 1, a.width() - 1)}) top = std::max(top, a.Load(x, y).x + c.Load(x, y).x);
  return world.y > s.transform().position().y + top;
}

void HydrixUnderwater::Register() {
  // Nothing to do when already subscribed to this simulation, or when there was none and still is
  // none.
  if (registeredSimulation_.Get() == simulation.Get() && (token_ != 0 || !simulation)) return;
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = simulation;
  // The callback holds `this`, so it has to be removed before the component goes away; OnDisable
  // does that.
  if (HydrixSimulation* s = simulation.Get()) token_ = s->OnUpdated.Add([this] { Bind(); });
}

void HydrixUnderwater::OnEnable() { dirty = true; }
void HydrixUnderwater::Update() { Register(); }

// Without a simulation `dirty` stays set, and the mesh is built once one is assigned. A changed
// column spacing is taken up only after MarkAsDirty.
void HydrixUnderwater::LateUpdate() {
  HydrixSimulation* s = simulation.Get();
  if (!s) return;
  Transform* w = Watcher();
  const Vector3 world = w ? w->position() : Vector3::zero();
  const Vector3 p = s->transform().InverseTransformPoint(world);
  const Vector3 corner = Place(p, tileRadius, s->ColumnSeparation(), s->ColumnCount(), s->ColumnMin());
  transform().SetPosition(s->transform().TransformPoint(corner));
  if (MeshRenderer* r = CachedMeshRenderer()) r->forceRenderingOff = AboveTheWater(*s, world);
  Bind();
  if (dirty) {
    if (!generatedMesh) generatedMesh = std::make_shared<Mesh>();
    BuildMesh(*generatedMesh, tileRadius, s->ColumnSeparation());
    if (MeshFilter* f = CachedMeshFilter()) f->SetSharedMesh(generatedMesh);
    dirty = false;
  }
}

void HydrixUnderwater::Bind() {
  HydrixSimulation* s = simulation.Get();
  MeshRenderer* r = CachedMeshRenderer();
  if (!s || !r) return;
  if (!block_) block_ = std::make_unique<MaterialPropertyBlock>();
  // Reads the present block first, so that values set on the renderer elsewhere survive the write
  // below.
  r->GetPropertyBlock(*block_);
  if (s->Activated()) s->SetVariables(*block_);
  Transform* w = Watcher();
  block_->SetFloat("_HydrixCameraHeight", w ? w->position().y : 0.0f);
  block_->SetFloat("_HydrixGroundOffset", groundOffset);
  block_->SetFloat("_HydrixSurfaceOffset", surfaceOffset);
  r->SetPropertyBlock(*block_);
}

void HydrixUnderwater::OnDisable() {
  // A mesh that someone else has put on the filter is left in place.
  if (MeshFilter* f = CachedMeshFilter(); f && f->sharedMesh() == generatedMesh) f->SetSharedMesh(nullptr);
  generatedMesh = nullptr;
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = nullptr;
}

HydrixUnderwater* HydrixUnderwater::Create(int layer, Transform* parent) {
  return Create(layer, parent, Vector3(), Quaternion::identity(), Vector3::one());
}

HydrixUnderwater* HydrixUnderwater::Create(int layer, Transform* parent, const Vector3& localPosition,
                                           const Quaternion& localRotation, const Vector3& localScale) {
  GameObject* node = KestovHelper::CreateNode("Underwater", layer, parent, localPosition, localRotation, localScale);
  node->AddComponent<MeshFilter>();
  node->AddComponent<MeshRenderer>();
  // Added last, when the filter and renderer it looks for already exist. It has no simulation yet;
  // the caller sets one.
  return node->AddComponent<HydrixUnderwater>();
}

void HydrixUnderwater::DescribeType(Reflect::TypeBuilder<HydrixUnderwater>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixUnderwater");
  t.Field("simulation", &HydrixUnderwater::simulation);
  t.Field("observer", &HydrixUnderwater::observer);
  // Goes through the setter, so a loaded radius also marks the mesh dirty.
  t.Property("tileRadius", &HydrixUnderwater::TileRadius, &HydrixUnderwater::SetTileRadius);
  t.Field("groundOffset", &HydrixUnderwater::groundOffset);
  t.Field("surfaceOffset", &HydrixUnderwater::surfaceOffset);
}

}  // namespace HYDRIX
