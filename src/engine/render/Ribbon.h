#pragma once
// Builds camera-facing strips through a list of points (lines, trails).
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class Mesh;

struct RibbonPoint {
  Vector3 position;  // world space
  float width = 1.0f;
  Color color = Color::white();
  float u = 0.0f;  // texture coordinate along the strip
};

namespace Ribbon {
// Appends the strip's quads to `mesh`'s vertex, colour, uv and index lists.
void Append(std::span<const RibbonPoint> points, const Vector3& cameraPosition, bool loop,
            std::vector<Vector3>& vertices, std::vector<Color>& colors, std::vector<Vector2>& uvs,
            std::vector<uint32_t>& indices);
void Fill(Mesh& mesh, std::vector<Vector3>& vertices, std::vector<Color>& colors, std::vector<Vector2>& uvs,
          std::vector<uint32_t>& indices);
// One strip through `points` straight into `mesh` (Append then Fill).
void Build(Mesh& mesh, std::span<const RibbonPoint> points, const Vector3& cameraPosition, bool loop);
}  // namespace Ribbon
