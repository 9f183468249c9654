#pragma once
// A one-channel texture (coverage in red) that glyph bitmaps are packed
// into, shelf by shelf. It grows upwards when full (placed glyphs keep their
// texels) up to a limit, and is emptied when even that is full.
#include <memory>

#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int width = 1024, int initialHeight = 256, int maxHeight = 4096);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // Bumped when the atlas was emptied: every placed glyph is gone.
  int generation() const { return generation_; }

  // Room for a bitmap of w x h; false when it can never fit.
  bool Allocate(int w, int h, RectInt& out);
  // Copies a top-down coverage bitmap (bytes) into the atlas at `at`.
  void Write(const RectInt& at, const unsigned char* bitmap, int stride);
  void Clear();

 private:
  void GrowTo(int height);

  std::shared_ptr<Texture2D> texture_;
  int maxHeight_;
  int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
  int generation_ = 0;
};
