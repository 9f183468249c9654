/*
 * Packs glyph bitmaps into one texture in shelves, filled from left to right with each new shelf
 * above the last. Allocate reserves a rectangle and moves the cursor past it, and Write then fills
 * that rectangle with coverage. When Allocate fails for lack of height, Clear makes room by
 * restarting the packing, and the raised generation tells holders that their rectangles are stale.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into neighbours
}

GlyphAtlas::GlyphAtlas(int width, int initialHeight, int maxHeight)
    : texture_(std::make_shared<Texture2D>(width, initialHeight, TextureFormat::R8)), maxHeight_(maxHeight) {
  texture_->SetName("Glyph atlas");
  texture_->wrapMode = TextureWrapMode::Clamp;
}

void GlyphAtlas::GrowTo(int height) {
  TexelBuffer old = texture_->texels();
  texture_->Reinitialize(texture_->width(), height);
  texture_->mutableTexels().CopyFrom(old);
  texture_->Apply();
}

bool GlyphAtlas::Allocate(int w, int h, RectInt& out) {
  int pw = w + kPadding, ph = h + kPadding;
  if (pw > texture_->width() || ph > maxHeight_) return false;
  if (cursorX_ + pw > texture_->width()) {
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
    cursorX_ = 0;
  }
  // Doubles the height until the shelf fits, capped at maxHeight_: at height 256, a shelf at 250
  // needing 20 rows ends at 270, so the texture grows to 512.
  if (shelfY_ + ph > texture_->height()) {
    int wanted = texture_->height();
    while (wanted < shelfY_ + ph && wanted < maxHeight_) wanted *= 2;
    wanted = std::min(wanted, maxHeight_);
    if (shelfY_ + ph > wanted) return false;
    GrowTo(wanted);
  }
  out = {cursorX_, shelfY_, w, h};
  cursorX_ += pw;
  shelfHeight_ = std::max(shelfHeight_, ph);
  return true;
}

void GlyphAtlas::Write(const RectInt& at, const unsigned char* bitmap, int stride) {
  TexelBuffer& texels = texture_->mutableTexels();
  for (int row = 0; row < at.height; ++row) {
    // Bitmap rows run top down; texture rows bottom up.
    int y = at.y + at.height - 1 - row;
    for (int x = 0; x < at.width; ++x)
      texels.Store(at.x + x, y, {static_cast<float>(bitmap[row * stride + x]) / 255.0f, 0.0f, 0.0f, 1.0f});
  }
  texture_->Apply();
}

void GlyphAtlas::Clear() {
  texture_->mutableTexels().Fill({0, 0, 0, 1});
  texture_->Apply();
  shelfY_ = shelfHeight_ = cursorX_ = 0;
  ++generation_;
}
