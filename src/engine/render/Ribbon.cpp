/*
 * Turns a list of points into a flat strip that faces the camera, with two vertices per point and
 * two triangles per segment. Append only adds to the caller's lists, Fill hands those lists to a
 * mesh, and Build runs both for a single strip.
 */
#include "engine/render/Ribbon.h"

#include "engine/render/Mesh.h"

namespace Ribbon {

void Append(std::span<const RibbonPoint> points, const Vector3& cameraPosition, bool loop,
            std::vector<Vector3>& vertices, std::vector<Color>& colors, std::vector<Vector2>& uvs,
            std::vector<uint32_t>& indices) {
  const size_t n = points.size();
  if (n < 2) return;
  // Indices count from the vertices already present, so several strips can share the same lists.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  for (size_t i = 0; i < n; ++i) {
    size_t prev = i > 0 ? i - 1 : (loop ? n - 1 : 0);
    size_t next = i + 1 < n ? i + 1 : (loop ? 0 : n - 1);
    // An end point of an open strip stands in for its own missing neighbour.
    Vector3 tangent = points[next].position - points[prev].position;
    Vector3 toCamera = cameraPosition - points[i].position;
    Vector3 side = Vector3::Cross(tangent, toCamera).normalized() * (points[i].width * 0.5f);
    vertices.push_back(points[i].position - side);
    vertices.push_back(points[i].position + side);
    colors.push_back(points[i].color);
    colors.push_back(points[i].color);
    uvs.emplace_back(points[i].u, 0.0f);
    uvs.emplace_back(points[i].u, 1.0f);
  }
  // Three points give 2 segments (12 indices) when open and 3 when looped, the last joining
  // vertices 4 and 5 back to 0 and 1.
  const size_t segments = loop ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    uint32_t a = base + static_cast<uint32_t>(2 * i);
    uint32_t b = base + static_cast<uint32_t>(2 * ((i + 1) % n));
    indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

void Fill(Mesh& mesh, std::vector<Vector3>& vertices, std::vector<Color>& colors, std::vector<Vector2>& uvs,
          std::vector<uint32_t>& indices) {
  // 16-bit indices reach 65535, so exactly 65536 vertices still fit.
  if (vertices.size() > 65536) mesh.SetIndexFormat(IndexFormat::UInt32);
  mesh.SetVertices(vertices);
  mesh.SetColors(colors);
  mesh.SetUVs(0, std::span<const Vector2>(uvs));
  mesh.SetTriangles(std::span<const uint32_t>(indices));
}

void Build(Mesh& mesh, std::span<const RibbonPoint> points, const Vector3& cameraPosition, bool loop) {
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;
  Append(points, cameraPosition, loop, vertices, colors, uvs, indices);
  Fill(mesh, vertices, colors, uvs, indices);
}

}  // namespace Ribbon
