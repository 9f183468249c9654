#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into neighbours
}

GlyphAtlas::GlyphAtlas(int width, int initialHeight, int maxHeight)
    : texture_(std::make_shared<UiTexture>(width, initialHeight, UiTextureFormat::Alpha8, "Glyph atlas")),
      maxHeight_(maxHeight) {}

bool GlyphAtlas::Allocate(int w, int h, RectInt& out) {
  int pw = w + kPadding, ph = h + kPadding;
  if (pw > texture_->width() || ph > maxHeight_) return false;
  if (cursorX_ + pw > texture_->width()) {
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
    cursorX_ = 0;
  }
  if (shelfY_ + ph > texture_->height()) {
    int wanted = texture_->height();
    while (wanted < shelfY_ + ph && wanted < maxHeight_) wanted *= 2;
    if (shelfY_ + ph > std::min(wanted, maxHeight_)) return false;
    texture_->GrowHeight(std::min(wanted, maxHeight_));
  }
  out = {cursorX_, shelfY_, w, h};
  cursorX_ += pw;
  shelfHeight_ = std::max(shelfHeight_, ph);
  return true;
}

void GlyphAtlas::Write(const RectInt& at, const unsigned char* bitmap, int stride) {
  auto& px = texture_->EditPixels();
  int width = texture_->width();
  for (int row = 0; row < at.height; ++row) {
    // Bitmap rows run top down; atlas rows bottom up.
    int y = at.y + at.height - 1 - row;
    std::copy(bitmap + row * stride, bitmap + row * stride + at.width,
              px.begin() + static_cast<std::ptrdiff_t>(y) * width + at.x);
  }
}

void GlyphAtlas::Clear() {
  auto& px = texture_->EditPixels();
  std::fill(px.begin(), px.end(), 0);
  shelfY_ = shelfHeight_ = cursorX_ = 0;
  ++generation_;
}
