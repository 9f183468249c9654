#pragma once
// Geometry a graphic builds in its own rectangle's space before it is placed
// on screen; mesh effects (shadows, outlines) edit it in between.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/DrawList2D.h"

struct UiMesh {
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  // An axis-aligned quad with its texture rectangle.
  void AddQuad(const Rect& rect, const Rect& uv, const Color& color);
  // Four corners in order bottom left, top left, top right, bottom right.
  void AddQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs, const Color& color);
  void AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c);
  // A fan around the first vertex (a convex or star-shaped polygon).
  void AddFan(std::span<const Vertex2D> polygon);
};
