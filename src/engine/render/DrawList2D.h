#pragma once
// Batched 2D drawing for user interfaces and overlays: coloured and textured
// quads and triangles, clip rectangles, and an optional material per batch.
// Coordinates are pixels with the origin at the bottom left for screen
// overlays (RenderSystem::SubmitOverlay), or local units of a world-space
// canvas (SubmitWorldOverlay). Consecutive draws with the same texture,
// material, mode and clip share one batch. Text is drawn as textured quads
// of a glyph atlas in AlphaMask mode (coverage in the red channel); a list
// may also note the texts it holds, so that backends that draw nothing (and
// tests) can tell what was written where.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"

class Material;
class Texture;

struct Vertex2D {
  Vector2 position;
  Vector2 uv;
  Color color = Color::white();
};

enum class TextureMode2D {
  Color = 0,      // texture × vertex colour
  AlphaMask = 1,  // vertex colour with alpha × the texture's red channel
};

class DrawList2D {
 public:
  // A text as it was asked for: its box in the list's coordinates and colour.
  struct TextNote {
    Rect rect;
    std::string text;
    Color color;
  };
  struct Batch {
    std::shared_ptr<Texture> texture;    // white when null
    std::shared_ptr<Material> material;  // the built-in UI shader when null
    TextureMode2D mode = TextureMode2D::Color;
    std::optional<Rect> clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  void AddQuad(const Rect& rect, const Color& color, std::shared_ptr<Texture> texture = nullptr,
               const Rect& uv = Rect(0, 0, 1, 1), TextureMode2D mode = TextureMode2D::Color);
  // Corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs, const Color& color,
               std::shared_ptr<Texture> texture = nullptr, TextureMode2D mode = TextureMode2D::Color);
  void AddTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                    std::shared_ptr<Texture> texture = nullptr, TextureMode2D mode = TextureMode2D::Color);
  void AddLine(Vector2 from, Vector2 to, float width, const Color& color);

  // Later draws are clipped to the rectangle (intersected with the current one).
  void PushClipRect(const Rect& rect);
  void PopClipRect();
  // Later draws use the material (null: the built-in one).
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // Notes a text drawn into `rect` (its glyphs are added as quads apart).
  void NoteText(const Rect& rect, std::string text, const Color& color) {
    texts_.push_back({rect, std::move(text), color});
  }
  const std::vector<TextNote>& texts() const { return texts_; }

  void Clear();
  bool empty() const { return indices_.empty() && texts_.empty(); }
  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  Batch& BatchFor(const std::shared_ptr<Texture>& texture, TextureMode2D mode);

  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  std::vector<Rect> clips_;
  std::vector<TextNote> texts_;
  std::shared_ptr<Material> material_;
};
