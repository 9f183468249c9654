#pragma once
// Row access to texels for kernels that must run at plain-loop speed. The
// channel count (and, for writes, the storage precision) is a template
// argument, so the inner loop has no branch on the layout; rows are clamped
// to the edge once per row, and ForEachColumn clamps neighbour columns only
// at the first and last column. A 5-point stencil reads:
//
//   const TexelRows<4> in = k.Texture(kDepth).Rows<4>();
//   TargetRows<4> out = k.TargetRows<4>(0);
//   for (int y = tile.y; y < tile.yMax(); ++y) {
//     const TexelRow<4> below = in.Row(y - 1), row = in.Row(y), above = in.Row(y + 1);
//     float* o = out.Row(y);
//     ForEachColumn(tile.x, tile.xMax(), in.width(), [&](int x, int left, int right) {
//       out.Store(o, x, row[left] + row[right] + below[x] + above[x] - row[x] * 4.0f);
//     });
//   }
//
// Storage is always floats (8-bit and half values are kept rounded), so any
// texture can be read this way; only writes need the precision.
#include <stdexcept>
#include <string>

#include "engine/math/Vector4.h"
#include "engine/render/TexelBuffer.h"

namespace TexelRowsDetail {
[[noreturn]] inline void LayoutMismatch(int channels, int wanted) {
  throw std::invalid_argument("The texture has " + std::to_string(channels) + " channels; the kernel reads it as " +
                              std::to_string(wanted) + ".");
}
}  // namespace TexelRowsDetail

// One row of a texture; texel 0 is its left end.
template <int Channels>
class TexelRow {
  static_assert(Channels >= 1 && Channels <= 4, "a texture has one to four channels");

 public:
  TexelRow(const float* data, int width) : data_(data), width_(width) {}

  int width() const { return width_; }
  const float* data() const { return data_; }
  // Texel x, 0 <= x < width(); missing channels read as 0, alpha as 1.
  Vector4 operator[](int x) const {
    const float* p = data_ + static_cast<ptrdiff_t>(x) * Channels;
    return TexelAt<Channels>(p);
  }
  // The first channel alone (depths, heights).
  float R(int x) const { return data_[static_cast<ptrdiff_t>(x) * Channels]; }
  // Texel x clamped to the row's ends.
  Vector4 Clamped(int x) const { return (*this)[x < 0 ? 0 : (x >= width_ ? width_ - 1 : x)]; }

 private:
  const float* data_;
  int width_;
};

// Read-only rows of a texture of `Channels` channels.
template <int Channels>
class TexelRows {
 public:
  explicit TexelRows(const TexelBuffer& texels) : texels_(&texels) {
    if (texels.channels() != Channels) TexelRowsDetail::LayoutMismatch(texels.channels(), Channels);
  }

  int width() const { return texels_->width(); }
  int height() const { return texels_->height(); }
  // Row y, clamped to the bottom and top rows.
  TexelRow<Channels> Row(int y) const {
    const int h = texels_->height();
    return {texels_->Row(y < 0 ? 0 : (y >= h ? h - 1 : y)), texels_->width()};
  }
  Vector4 Load(int x, int y) const { return Row(y).Clamped(x); }

 private:
  const TexelBuffer* texels_;
};

// Rows of a render target written with a fixed layout: `Channels` channels
// rounded to `Type` on store. The target must have exactly that layout.
template <int Channels, TexelType Type = TexelType::Float>
class TargetRows {
  static_assert(Channels >= 1 && Channels <= 4, "a texture has one to four channels");

 public:
  explicit TargetRows(TexelBuffer& texels) : texels_(&texels) {
    if (texels.channels() != Channels) TexelRowsDetail::LayoutMismatch(texels.channels(), Channels);
    if (texels.type() != Type) throw std::invalid_argument("The render target's precision is not the kernel's.");
  }

  int width() const { return texels_->width(); }
  int height() const { return texels_->height(); }
  // Row y, which must lie inside the target (and the kernel's tile).
  float* Row(int y) const { return texels_->Row(y); }
  // Writes texel x of `row`; channels the target lacks are dropped.
  static void Store(float* row, int x, const Vector4& v) {
    float* p = row + static_cast<ptrdiff_t>(x) * Channels;
    p[0] = TexelBuffer::QuantizeTo(v.x, Type);
    if constexpr (Channels > 1) p[1] = TexelBuffer::QuantizeTo(v.y, Type);
    if constexpr (Channels > 2) p[2] = TexelBuffer::QuantizeTo(v.z, Type);
    if constexpr (Channels > 3) p[3] = TexelBuffer::QuantizeTo(v.w, Type);
  }
  void Store(int x, int y, const Vector4& v) const { Store(Row(y), x, v); }

 private:
  TexelBuffer* texels_;
};

// Calls f(x, left, right) for every column x0 <= x < x1 of a row `width`
// texels wide, with its neighbour columns clamped to the row: only the first
// and last column pay for the clamp.
template <class F>
void ForEachColumn(int x0, int x1, int width, F&& f) {
  int x = x0;
  if (x < x1 && x == 0) {
    f(x, 0, width > 1 ? 1 : 0);
    ++x;
  }
  const int interiorEnd = x1 < width - 1 ? x1 : width - 1;
  for (; x < interiorEnd; ++x) f(x, x - 1, x + 1);
  for (; x < x1; ++x) f(x, x - 1 < 0 ? 0 : x - 1, x + 1 < width ? x + 1 : width - 1);
}
