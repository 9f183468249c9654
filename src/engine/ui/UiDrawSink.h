#pragma once
// Where the interface sends what it draws: triangles in screen pixels
// (origin bottom left) with a texture, a texture mode and a material, and
// clip rectangles. The renderer's overlay list implements it for play; a
// recording sink serves the tests.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiTexture.h"

struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color = Color::white();
};

enum class UiTextureMode {
  Color = 0,      // texture times vertex colour
  AlphaMask = 1,  // vertex colour, its alpha times the texture's red (glyphs)
};

struct UiDrawBatch {
  std::span<const UiVertex> vertices;
  std::span<const uint32_t> indices;   // triangles, three per triangle
  std::shared_ptr<UiTexture> texture;  // null: vertex colour only
  UiTextureMode mode = UiTextureMode::Color;
  std::shared_ptr<UiMaterial> material;  // null: the default interface material
};

class UiDrawSink {
 public:
  virtual ~UiDrawSink() = default;
  virtual void Draw(const UiDrawBatch& batch) = 0;
  // Rectangles in screen pixels; each push is intersected with the one below.
  virtual void PushClipRect(const Rect& rect) = 0;
  virtual void PopClipRect() = 0;
};
