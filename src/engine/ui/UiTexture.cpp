/*
 * Stores a texture's texels on the CPU as one row-by-row byte array, with one grey byte or four
 * colour bytes per texel. Writes and growth raise the version, so a holder can tell that its copy
 * is out of date.
 */
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

UiTexture::UiTexture(int width, int height, UiTextureFormat format, std::string name)
    : width_(width), height_(height), format_(format), name_(std::move(name)) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("texture size must be positive");
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerTexel()), 0);
}

void UiTexture::SetPixel(int x, int y, const Color32& c) {
  // Writes outside the texture are ignored, whereas GetPixel clamps to the nearest edge texel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In a four-byte texture 4 wide, x 1 and y 2 is texel 2 * 4 + 1 = 9, at byte 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
             static_cast<size_t>(bytesPerTexel());
  ++version_;
  if (format_ == UiTextureFormat::Alpha8) {
    // Only red is kept; GetPixel returns it in all four channels.
    pixels_[i] = c.r;
    return;
  }
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
}

Color32 UiTexture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
             static_cast<size_t>(bytesPerTexel());
  if (format_ == UiTextureFormat::Alpha8) return {pixels_[i], pixels_[i], pixels_[i], pixels_[i]};
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

Color UiTexture::SampleNearest(float u, float v) const {
  // At width 4, u 0.6 gives 2.4 and so column 2; u 1 gives 4, which GetPixel clamps to 3.
  int x = static_cast<int>(std::floor(u * static_cast<float>(width_)));
  int y = static_cast<int>(std::floor(v * static_cast<float>(height_)));
  return GetPixel(x, y);
}

void UiTexture::GrowHeight(int newHeight) {
  if (newHeight <= height_) return;
  height_ = newHeight;
  // The width stays the same, so existing rows keep their offsets and the new ones follow as
  // zeros.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerTexel()), 0);
  ++version_;
}

std::shared_ptr<UiTexture> UiTexture::White() {
  // Built on the first call and shared by all callers, so a write to it would show everywhere.
  static const std::shared_ptr<UiTexture> white = [] {
    auto t = std::make_shared<UiTexture>(1, 1, UiTextureFormat::Rgba8, "White");
    t->SetPixel(0, 0, Color32{255, 255, 255, 255});
    return t;
  }();
  return white;
}
