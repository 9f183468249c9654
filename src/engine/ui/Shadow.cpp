/*
 * Adds shifted, recoloured copies of a graphic's mesh, one for Shadow and four for Outline. Both
 * use AddCopyBelow, which relies on triangles being drawn in index order, so those placed first
 * lie underneath.
 */
#include "engine/ui/Shadow.h"

#include "engine/reflect/TypeBuilder.h"

void Shadow::AddCopyBelow(UiMesh& mesh, size_t count, Vector2 offset) const {
  // The copy's vertices go to the end; its triangles go before the original ones.
  auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t i = 0; i < count; ++i) {
    Vertex2D v = mesh.vertices[i];
    v.position += offset;
    // Fades the copy with the graphic: 0.5 times a vertex alpha of 0.5 gives 0.25.
    float a = useGraphicAlpha ? effectColor.a * v.color.a : effectColor.a;
    v.color = Color(effectColor.r, effectColor.g, effectColor.b, a);
    mesh.vertices.push_back(v);
  }
  std::vector<uint32_t> copy;
  copy.reserve(mesh.indices.size());
  // Skips triangles of earlier copies and shifts the rest: with 4 vertices so far, index 2 becomes
  // 6.
  for (uint32_t i : mesh.indices)
    if (i < count) copy.push_back(base + i);
  mesh.indices.insert(mesh.indices.begin(), copy.begin(), copy.end());
}

void Shadow::ModifyMesh(UiMesh& mesh) {
  if (mesh.empty()) return;
  AddCopyBelow(mesh, mesh.vertices.size(), effectDistance);
}

void Outline::ModifyMesh(UiMesh& mesh) {
  if (mesh.empty()) return;
  size_t count = mesh.vertices.size();
  // The original's triangles only, so copies are not copied again.
  std::vector<uint32_t> original = mesh.indices;
  Vector2 d = effectDistance;
  const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  std::vector<uint32_t> below;
  for (Vector2 o : offsets) {
    mesh.indices = original;
    AddCopyBelow(mesh, count, o);
    // The copy was put in front, so everything except the last original.size() indices belongs to
    // it.
    below.insert(below.end(), mesh.indices.begin(), mesh.indices.end() - static_cast<std::ptrdiff_t>(original.size()));
  }
  mesh.indices = below;
  mesh.indices.insert(mesh.indices.end(), original.begin(), original.end());
}

void Shadow::DescribeType(Reflect::TypeBuilder<Shadow>& t) {
  t.Base<Component>();
  t.Field("effectColor", &Shadow::effectColor);
  t.Field("effectDistance", &Shadow::effectDistance);
  t.Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

void Outline::DescribeType(Reflect::TypeBuilder<Outline>& t) { t.Base<Shadow>(); }

REGISTER_TYPE(Shadow)
REGISTER_TYPE(Outline)
