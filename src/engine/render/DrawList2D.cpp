/*
 * Gathers 2D shapes into one vertex array and one index array, divided into batches that are
 * consecutive runs of indices. Quads and lines are reduced to triangles, and AddTriangles appends
 * them to the batch that fits. The material and the clip rectangle are state read at the moment of
 * each draw, so they must be set before the shapes they apply to.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>

// Also drops the material and any clips still pushed, so a reused list starts without leftovers.
void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clips_.clear();
  texts_.clear();
  material_.reset();
}

// Only the last batch is a candidate, since joining an earlier one would change the drawing order:
// textures A, B, A make three batches. The returned reference holds only until another batch is
// added.
DrawList2D::Batch& DrawList2D::BatchFor(const std::shared_ptr<Texture>& texture, TextureMode2D mode) {
  std::optional<Rect> clip;
  if (!clips_.empty()) clip = clips_.back();
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    if (b.texture == texture && b.material == material_ && b.mode == mode && b.clip == clip) return b;
  }
  // The run starts at the current end of the indices, so the batch must exist before its indices
  // are appended.
  batches_.push_back({texture, material_, mode, clip, static_cast<uint32_t>(indices_.size()), 0});
  return batches_.back();
}

void DrawList2D::AddQuad(const Rect& rect, const Color& color, std::shared_ptr<Texture> texture, const Rect& uv,
                         TextureMode2D mode) {
  const Vector2 corners[4] = {
      {rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
  const Vector2 uvs[4] = {
      {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  AddQuad(std::span<const Vector2, 4>(corners), std::span<const Vector2, 4>(uvs), color, std::move(texture), mode);
}

void DrawList2D::AddQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs, const Color& color,
                         std::shared_ptr<Texture> texture, TextureMode2D mode) {
  Vertex2D v[4];
  for (int i = 0; i < 4; ++i) v[i] = {corners[static_cast<size_t>(i)], uvs[static_cast<size_t>(i)], color};
  // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(v, idx, std::move(texture), mode);
}

void DrawList2D::AddTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                              std::shared_ptr<Texture> texture, TextureMode2D mode) {
  // Leaving before BatchFor keeps empty batches out of the list.
  if (indices.empty()) return;
  Batch& b = BatchFor(texture, mode);
  // Must be read before the insert. Callers count from 0: with 4 vertices already stored, a second
  // quad's 0, 1, 2 become 4, 5, 6.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (uint32_t i : indices)
    indices_.push_back(base + std::min<uint32_t>(i, static_cast<uint32_t>(vertices.size() - 1)));
  b.indexCount += static_cast<uint32_t>(indices.size());
}

void DrawList2D::AddLine(Vector2 from, Vector2 to, float width, const Color& color) {
  Vector2 d = (to - from).normalized();
  // Half the width goes to each side: a line of width 2 along y 0 covers y -1 to 1. The ends are
  // cut square at the two points.
  Vector2 n = Vector2::Perpendicular(d) * (width * 0.5f);
  const Vector2 corners[4] = {from - n, from + n, to + n, to - n};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  AddQuad(std::span<const Vector2, 4>(corners), std::span<const Vector2, 4>(uvs), color);
}

void DrawList2D::PushClipRect(const Rect& rect) {
  Rect r = rect;
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    float x0 = std::max(r.xMin(), c.xMin()), y0 = std::max(r.yMin(), c.yMin());
    float x1 = std::min(r.xMax(), c.xMax()), y1 = std::min(r.yMax(), c.yMax());
    // Rectangles that do not overlap give an empty clip and not a negative size: 150..200 inside
    // 0..100 becomes 150..150.
    r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
  // Stored already intersected, so the top entry alone is the clip in force and a pop restores the
  // one before it.
  clips_.push_back(r);
}

void DrawList2D::PopClipRect() {
  if (!clips_.empty()) clips_.pop_back();
}
