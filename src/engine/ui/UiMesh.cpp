/*
 * Appends quads, triangles and fans to one shared vertex and index list. Each shape notes the
 * vertex count before adding its own, so its indices stay right whatever the mesh already holds.
 */
#include "engine/ui/UiMesh.h"

void UiMesh::AddQuad(const Rect& rect, const Rect& uv, const Color& color) {
  const Vector2 corners[4] = {
      {rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
  const Vector2 uvs[4] = {
      {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  AddQuad(std::span<const Vector2, 4>(corners), std::span<const Vector2, 4>(uvs), color);
}

void UiMesh::AddQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs, const Color& color) {
  // With four vertices already present, base is 4 and the indices become 4, 5, 6 and 6, 7, 4.
  auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

void UiMesh::AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  for (uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

void UiMesh::AddFan(std::span<const Vertex2D> polygon) {
  // Fewer than three points enclose nothing, so the mesh stays unchanged.
  if (polygon.size() < 3) return;
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
  for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
}
