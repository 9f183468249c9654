/*
 * Connects a mesh holder to the render queue: the renderer finds the filter on its own object,
 * then turns each non-null material slot into one draw item. Drawing and bounds read the shared
 * mesh, so neither causes a private copy; only MeshFilter::mesh() does that. The authored
 * "primitive" and "color" properties go through the same setters as code does.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"

// Gives a mesh that can be edited without touching the one it was copied from. An empty filter
// gets a new mesh, a shared one is copied once, and later calls return that same copy until
// SetSharedMesh clears instanced_.
std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    instanced_ = true;
  } else if (!instanced_) {
    auto copy = std::make_shared<Mesh>(*mesh_);
    copy->SetName(mesh_->name() + " Instance");
    mesh_ = std::move(copy);
    instanced_ = true;
  }
  return mesh_;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 centre = m.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  Vector3 ext;
  // Absolute values stop opposite signs from cancelling, so the box still encloses every rotated
  // corner. Half-extents of 0.5 turned 45 degrees about Y give 0.354 + 0.354 = 0.707 along X.
  for (int row = 0; row < 3; ++row)
    ext[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
  Bounds b;
  b.center = centre;
  b.extents = ext;
  return b;
}

Bounds MeshRenderer::bounds() const {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return Renderer::bounds();
  return TransformBounds(localToWorldMatrix(), filter->sharedMesh()->bounds());
}

void MeshRenderer::Collect(RenderCollector& collector) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return;
  const std::shared_ptr<Mesh>& mesh = filter->sharedMesh();
  // Needed by the clamp below: with no sub-meshes, count - 1 would be -1 and wrap to a huge
  // size_t.
  if (mesh->subMeshCount() == 0) return;
  const auto& mats = sharedMaterials();
  const Matrix4x4 m = localToWorldMatrix();
  // Measured to the object's origin, not its box, and shared by all its items.
  const float distance = (m.GetPosition() - collector.view().position).magnitude();
  const Bounds box = TransformBounds(m, mesh->bounds());
  for (size_t i = 0; i < mats.size(); ++i) {
    if (!mats[i]) continue;
    DrawItem item;
    item.mesh = mesh;
    // Three materials on two sub-meshes draw sub-meshes 0, 1 and 1. Sub-meshes beyond the last
    // material get no item.
    item.subMesh = static_cast<int>(std::min<size_t>(i, static_cast<size_t>(mesh->subMeshCount() - 1)));
    item.material = mats[i];
    item.block = blockSheet();
    item.slotBlock = slotSheet(i);
    item.localToWorld = m;
    item.layer = gameObject()->layer();
    item.queue = mats[i]->renderQueue();
    item.distance = distance;
    item.bounds = box;
    item.label = gameObject()->name();
    item.object = gameObject();
    collector.Add(std::move(item));
  }
}

PrimitiveType MeshFilter::primitive() const {
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                             PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad})
    if (mesh_ == Primitives::GetMesh(type)) return type;
  return PrimitiveType::Cube;
}

void MeshFilter::DescribeType(Reflect::TypeBuilder<MeshFilter>& t) {
  t.Base<Component>();
  t.Property("primitive", &MeshFilter::primitive, &MeshFilter::SetPrimitive);
}

Color MeshRenderer::color() const {
  auto m = sharedMaterial();
  return m ? m->color() : Color(1, 1, 1, 1);
}

// Builds a new material instead of editing the current one, so objects sharing the default keep
// their colour.
void MeshRenderer::SetColor(const Color& color) {
  auto own = std::make_shared<Material>(*DefaultMaterial());
  own->SetColor(color);
  SetSharedMaterial(std::move(own));
}

void MeshRenderer::DescribeType(Reflect::TypeBuilder<MeshRenderer>& t) {
  t.Base<Component>();
  t.Property("color", &MeshRenderer::color, &MeshRenderer::SetColor);
}

REGISTER_TYPE(MeshFilter)
REGISTER_TYPE(MeshRenderer)
