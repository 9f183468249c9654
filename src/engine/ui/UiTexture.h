#pragma once
// Pixels of a picture the interface draws, kept on the CPU. Row 0 is the
// bottom row (v = 0), as screen and texture coordinates count upwards. The
// renderer uploads a texture again whenever its version has changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

enum class UiTextureFormat {
  Rgba8 = 0,  // four bytes per texel
  Alpha8 = 1, // one byte per texel (glyph coverage), read as the red channel
};

class UiTexture {
 public:
  UiTexture(int width, int height, UiTextureFormat format, std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
  UiTextureFormat format() const { return format_; }
  int bytesPerTexel() const { return format_ == UiTextureFormat::Rgba8 ? 4 : 1; }
  const std::string& name() const { return name_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Bumped by every change, so uploads can be skipped while it stands.
  uint64_t version() const { return version_; }

  std::vector<uint8_t>& EditPixels() {
    ++version_;
    return pixels_;
  }
  void SetPixel(int x, int y, const Color32& c);
  Color32 GetPixel(int x, int y) const;
  // Nearest texel at normalised coordinates (clamped to the edges).
  Color SampleNearest(float u, float v) const;
  // Adds rows at the top; existing texels keep their places.
  void GrowHeight(int newHeight);

  // A 1x1 white texture, the picture of a graphic without one.
  static std::shared_ptr<UiTexture> White();

 private:
  int width_;
  int height_;
  UiTextureFormat format_;
  std::string name_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};
