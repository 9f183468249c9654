#pragma once
// CPU texels of a texture: one to four float channels per texel, row by
// row from the bottom row up (texel (0, 0) is the bottom-left one). Values
// are stored as written and rounded to the storage precision of the format
// (whole 1/255 steps for 8-bit channels, half floats for 16-bit ones), so a
// pass that writes into an 8-bit texture loses exactly what a GPU would.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/Vector4.h"

enum class TexelType : uint8_t { UNorm8 = 0, Half = 1, Float = 2 };

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// A texel of `Channels` floats as a Vector4: missing channels read as 0,
// alpha as 1.
template <int Channels>
inline Vector4 TexelAt(const float* p) {
  if constexpr (Channels == 1)
    return {p[0], 0.0f, 0.0f, 1.0f};
  else if constexpr (Channels == 2)
    return {p[0], p[1], 0.0f, 1.0f};
  else if constexpr (Channels == 3)
    return {p[0], p[1], p[2], 1.0f};
  else {
    // One 16-byte read, which the vectoriser keeps whole.
    static_assert(sizeof(Vector4) == 4 * sizeof(float));
    Vector4 v;
    std::memcpy(static_cast<void*>(&v), p, sizeof v);  // Vector4 is trivially copyable
    return v;
  }
}

class TexelBuffer {
 public:
  TexelBuffer() = default;
  TexelBuffer(int width, int height, int channels, TexelType type);

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  TexelType type() const { return type_; }
  bool empty() const { return data_.empty(); }
  size_t texelCount() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

  // Missing channels read as 0, a missing alpha as 1 (as shaders see them).
  // Coordinates outside the buffer are clamped to the edge.
  Vector4 Load(int x, int y) const {
    x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
    y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    const float* p = &data_[(static_cast<size_t>(y) * width_ + x) * channels_];
    switch (channels_) {
      case 1: return {p[0], 0.0f, 0.0f, 1.0f};
      case 2: return {p[0], p[1], 0.0f, 1.0f};
      case 3: return {p[0], p[1], p[2], 1.0f};
      default: return {p[0], p[1], p[2], p[3]};
    }
  }
  // Rounds to the storage precision; channels the format lacks are dropped.
  void Store(int x, int y, const Vector4& v) {
    float* p = &data_[(static_cast<size_t>(y) * width_ + x) * channels_];
    if (type_ == TexelType::Float && channels_ == 4) {
      p[0] = v.x, p[1] = v.y, p[2] = v.z, p[3] = v.w;
      return;
    }
    p[0] = Quantize(v.x);
    if (channels_ > 1) p[1] = Quantize(v.y);
    if (channels_ > 2) p[2] = Quantize(v.z);
    if (channels_ > 3) p[3] = Quantize(v.w);
  }
  // Whole rows at once: `count` texels from (x, y) along the row, which must
  // lie inside the buffer. The layout is looked at once per call, not per
  // texel, so these run at copy speed.
  void LoadRow(int x, int y, int count, Vector4* out) const;
  void StoreRow(int x, int y, int count, const Vector4* values);
  // The floats of row y (channels() per texel), for row-wise kernels.
  const float* Row(int y) const { return data_.data() + static_cast<size_t>(y) * width_ * channels_; }
  float* Row(int y) { return data_.data() + static_cast<size_t>(y) * width_ * channels_; }
  // Bilinear sample at normalised coordinates (texel centres at (i + 0.5) / size).
  Vector4 Sample(float u, float v, TextureWrapMode wrap = TextureWrapMode::Clamp) const;
  // One axis of a bilinear read of n texels at f (in texels, centres at
  // whole numbers, after wrapping the coordinate): whether f lies on a
  // centre (to within 1/4096 of a texel, as a GPU's sub-texel precision sees
  // it), and then the one texel the read returns. Inline so that a kernel
  // sampling at texel centres goes straight to the texel.
  static bool CentreTexel(float f, int n, TextureWrapMode wrap, int& index) {
    constexpr float kCentre = 1.0f / 4096.0f;
    if (!(f < 1e7f && f > -1e7f)) return false;  // also NaN
    const float h = f + 0.5f;                    // nearest, halves up
    int i = static_cast<int>(h);
    if (static_cast<float>(i) > h) --i;
    const float d = f - static_cast<float>(i);
    if (!(d <= kCentre && d >= -kCentre)) return false;
    index = WrapIndex(i, n, wrap);
    return true;
  }
  // Texel index i of an axis of n: repeated, or clamped to the edge.
  static int WrapIndex(int i, int n, TextureWrapMode wrap) {
    if (wrap == TextureWrapMode::Repeat) {
      if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;  // inside: no division
      i %= n;
      return i < 0 ? i + n : i;
    }
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
  }
  // A normalised coordinate clamped to [0, 1] (NaN stays NaN).
  static float ClampUnit(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
  Vector4 SamplePoint(float u, float v, TextureWrapMode wrap = TextureWrapMode::Clamp) const;

  void Fill(const Vector4& v);
  // Copies the overlapping part of `source`, converting channels and precision.
  void CopyFrom(const TexelBuffer& source);
  // Copies the width x height block at (sx, sy) of `source` to (dx, dy),
  // converting channels and precision. Source texels outside `source` read
  // as its nearest edge texel (as Load does); texels that would land outside
  // this buffer are dropped. Rows of the same layout are copied whole.
  void CopyBlock(const TexelBuffer& source, int sx, int sy, int width, int height, int dx, int dy);
  // Appends the texels of the block at (x, y), row by row, to `out`; the
  // block must lie inside the buffer.
  void AppendTexels(int x, int y, int width, int height, std::vector<Vector4>& out) const;

  float Quantize(float v) const { return QuantizeTo(v, type_); }
  static float QuantizeTo(float v, TexelType type) {
    if (type == TexelType::Float) return v;
    return type == TexelType::UNorm8 ? QuantizeUNorm8(v) : RoundToHalf(v);
  }
  // Whole 1/255 steps, halves to even (as std::nearbyint rounds), without
  // the library call: adding 2^23 leaves no fraction bits, so the sum rounds
  // to a whole number in the current (nearest-even) mode, and taking 2^23
  // off again is exact. Values outside [0, 1] and NaN are clamped.
  static float QuantizeUNorm8(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN and negatives
    if (v >= 1.0f) return 1.0f;
    constexpr float kWhole = 8388608.0f;  // 2^23
    const float scaled = v * 255.0f;
    return ((scaled + kWhole) - kWhole) / 255.0f;
  }
  static float RoundToHalf(float v);
  // IEEE half-float bits of a value (rounded to even) and back.
  static uint16_t ToHalfBits(float v);
  static float FromHalfBits(uint16_t bits);

  const std::vector<float>& data() const { return data_; }
  std::vector<float>& data() { return data_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int channels_ = 4;
  TexelType type_ = TexelType::UNorm8;
  std::vector<float> data_;
};
