/*
 * Collects vertices between Begin and End and turns them into a temporary indexed mesh that
 * RenderSystem draws. The open primitive, the current colour and texture coordinate, the two
 * matrices and their stack live in RenderSystem's ImmediateState, so these functions keep nothing
 * of their own and values set by one caller stay for the next. Begin must come before Vertex, and
 * End submits what was gathered.
 */
#include "engine/render/GL.h"

#include <stdexcept>
#include <vector>

#include "engine/io/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace {

using Builder = ImmediateState::Primitive;

Builder& Current() { return RenderSystem::Of().immediate().primitive; }

// The size is read at the time of the call, so a pixel matrix loaded before a change of target
// keeps the old target's size.
std::pair<int, int> TargetSize() {
  RenderSystem& rs = RenderSystem::Of();
  auto target = rs.activeTarget();
  if (target) return {target->width(), target->height()};
  return {rs.screenWidth(), rs.screenHeight()};
}

}  // namespace

namespace GL {

// Projection and modelview are saved as a pair, so one PopMatrix restores both, even if only one
// was changed in between.
void PushMatrix() {
  ImmediateState& s = RenderSystem::Of().immediate();
  s.stack.emplace_back(s.projection, s.modelView);
}

void PopMatrix() {
  ImmediateState& s = RenderSystem::Of().immediate();
  if (s.stack.empty()) {
    Log::Error("GL.PopMatrix without a matching PushMatrix");
    return;
  }
  s.projection = s.stack.back().first;
  s.modelView = s.stack.back().second;
  s.stack.pop_back();
}

void LoadIdentity() { RenderSystem::Of().immediate().modelView = Matrix4x4::identity(); }

void LoadOrtho() {
  ImmediateState& s = RenderSystem::Of().immediate();
  s.projection = Matrix4x4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
  s.modelView = Matrix4x4::identity();
}

void LoadPixelMatrix() {
  auto [w, h] = TargetSize();
  LoadPixelMatrix(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h));
}

void LoadPixelMatrix(float left, float right, float bottom, float top) {
  ImmediateState& s = RenderSystem::Of().immediate();
  s.projection = Matrix4x4::Ortho(left, right, bottom, top, -1.0f, 100.0f);
  s.modelView = Matrix4x4::identity();
}

void LoadProjectionMatrix(const Matrix4x4& projection) { RenderSystem::Of().immediate().projection = projection; }

// Multiplied on the right: with column vectors, m acts on a vertex before the modelview that was
// already there.
void MultMatrix(const Matrix4x4& m) {
  ImmediateState& s = RenderSystem::Of().immediate();
  s.modelView = s.modelView * m;
}

Matrix4x4 modelview() { return RenderSystem::Of().immediate().modelView; }
void SetModelview(const Matrix4x4& m) { RenderSystem::Of().immediate().modelView = m; }
Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool) { return projection; }

// Only the vertex lists are emptied. The current colour and texture coordinate carry over from
// before, so they may be set ahead of Begin.
void Begin(Mode mode) {
  Builder& b = Current();
  if (b.open) Log::Error("GL.Begin inside another Begin; the open primitive is dropped");
  b.mode = mode;
  b.open = true;
  b.positions.clear();
  b.colors.clear();
  b.uvs.clear();
}

void Color(const ::Color& c) { Current().color = c; }
void TexCoord(const Vector3& uv) { Current().uv = Vector2(uv.x, uv.y); }
void TexCoord2(float u, float v) { Current().uv = Vector2(u, v); }

// Each vertex stores its own copy of the current colour and texture coordinate, which keeps the
// three lists equally long. Outside Begin and End it is ignored.
void Vertex(const Vector3& v) {
  Builder& b = Current();
  if (!b.open) return;
  b.positions.push_back(v);
  b.colors.push_back(b.color);
  b.uvs.push_back(b.uv);
}

void Vertex3(float x, float y, float z) { Vertex(Vector3(x, y, z)); }

// Leftover vertices that complete no line, triangle or quad are not indexed: 7 vertices in
// TRIANGLES give two triangles and the last is unused.
void End() {
  Builder& b = Current();
  if (!b.open) return;
  // Closed before the early return below, so a primitive with too few vertices does not stay open.
  b.open = false;
  const uint32_t n = static_cast<uint32_t>(b.positions.size());
  std::vector<uint32_t> indices;
  MeshTopology topology = MeshTopology::Triangles;
  switch (static_cast<Mode>(b.mode)) {
    case LINES:
      topology = MeshTopology::Lines;
      for (uint32_t i = 0; i + 1 < n; i += 2) indices.insert(indices.end(), {i, i + 1});
      break;
    case LINE_STRIP:
      topology = MeshTopology::Lines;
      for (uint32_t i = 0; i + 1 < n; ++i) indices.insert(indices.end(), {i, i + 1});
      break;
    case TRIANGLES:
      for (uint32_t i = 0; i + 2 < n; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
      break;
    case TRIANGLE_STRIP:
      for (uint32_t i = 0; i + 2 < n; ++i) {
        // Odd triangles swap their first two corners to keep the winding the same along the strip:
        // 4 vertices give (0, 1, 2) and (2, 1, 3).
        if (i % 2 == 0)
          indices.insert(indices.end(), {i, i + 1, i + 2});
        else
          indices.insert(indices.end(), {i + 1, i, i + 2});
      }
      break;
    case QUADS:
      // Each quad is split along the diagonal from its first to its third corner, so corners must
      // be given in order around the edge.
      for (uint32_t i = 0; i + 3 < n; i += 4) indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
      break;
  }
  if (indices.empty()) return;
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("GL");
  // 65536 vertices still fit 16-bit indices, as the highest index is then 65535.
  if (n > 65536) mesh->SetIndexFormat(IndexFormat::UInt32);
  mesh->SetVertices(b.positions);
  mesh->SetColors(b.colors);
  mesh->SetUVs(0, std::span<const Vector2>(b.uvs));
  mesh->SetIndices(indices, topology, 0, true);
  RenderSystem::Of().DrawImmediate(mesh, Matrix4x4::identity(), 0, "GL");
}

void Clear(bool clearDepth, bool clearColor, const ::Color& backgroundColor, float depth) {
  RenderSystem::Of().ClearActive(clearDepth, clearColor, backgroundColor, depth);
}

bool invertCulling() { return RenderSystem::Of().immediate().invertCulling; }
void SetInvertCulling(bool value) { RenderSystem::Of().immediate().invertCulling = value; }
// Empty because End hands its mesh on at once and leaves no vertices waiting.
void Flush() {}

}  // namespace GL
