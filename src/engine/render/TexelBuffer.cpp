/*
 * Reads, writes, converts and samples texels kept as plain floats, whatever precision the buffer
 * stands for. Rounding happens on writing, so reads need no decoding and a copy between equal
 * layouts can move the floats untouched. Other copies pass through Vector4, which fills in missing
 * channels on loading and drops surplus ones on storing. Row operations choose the channel count
 * and type once and then run a loop compiled for that layout. Bilinear sampling turns each axis
 * into two texel indices and a weight, then blends straight from the rows.
 */
#include "engine/render/TexelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

TexelBuffer::TexelBuffer(int width, int height, int channels, TexelType type)
    : width_(width), height_(height), channels_(channels), type_(type) {
  // Must come before the allocation: a negative size cast to size_t would ask for a huge array.
  if (width < 0 || height < 0) throw std::invalid_argument("Texture size must not be negative.");
  if (channels < 1 || channels > 4) throw std::invalid_argument("A texture has one to four channels.");
  data_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels), 0.0f);
}

// Returns the nearest value a half float can hold, still as a float. Infinities and NaN pass
// through unchanged.
float TexelBuffer::RoundToHalf(float v) {
  if (!std::isfinite(v)) return v;
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  const uint32_t sign = bits & 0x80000000u;
  const float a = std::fabs(v);
  // 65520 lies midway between the largest half, 65504, and the next step, 65536; the tie goes to
  // even, which is infinity.
  if (a >= 65520.0f) {  // rounds past the largest half
    float inf = std::numeric_limits<float>::infinity();
    return sign ? -inf : inf;
  }
  if (a < 6.103515625e-05f) {
    // Subnormal halves: multiples of 2^-24.
    float q = std::nearbyint(a * 16777216.0f) / 16777216.0f;
    return sign ? -q : q;
  }
  // Normal halves keep 10 mantissa bits: round the float's 23 to 10, to even.
  uint32_t abits = bits & 0x7FFFFFFFu;
  const uint32_t drop = 13;
  const uint32_t half = 1u << (drop - 1);
  const uint32_t mask = (1u << drop) - 1;
  uint32_t rest = abits & mask;
  abits &= ~mask;
  // A tie rounds up only if the lowest kept bit is set: 1 + 1/2048 falls back to 1, while 1 +
  // 3/2048 rises to 1 + 4/2048. A carry out of the mantissa runs into the exponent and gives the
  // next power of two, as it should.
  if (rest > half || (rest == half && (abits & (1u << drop)))) abits += 1u << drop;
  abits |= sign;
  float out;
  std::memcpy(&out, &abits, 4);
  return out;
}

// Rounds first, so the bits left to drop are already zero and the fields can simply be shifted
// into place. 1.0 has float exponent 127, which becomes 15, giving 0x3C00.
uint16_t TexelBuffer::ToHalfBits(float v) {
  float r = RoundToHalf(v);
  uint32_t bits;
  std::memcpy(&bits, &r, 4);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  // A NaN keeps its sign but not its payload.
  if (std::isnan(r)) return static_cast<uint16_t>(sign | 0x7E00u);
  if (std::isinf(r)) return static_cast<uint16_t>(sign | 0x7C00u);
  const float a = std::fabs(r);
  // Below 2^-14 the exponent field is 0 and the mantissa counts steps of 2^-24; after rounding,
  // the product is a whole number.
  if (a < 6.103515625e-05f) return static_cast<uint16_t>(sign | static_cast<uint16_t>(std::lround(a * 16777216.0f)));
  const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127 + 15;
  const uint32_t mantissa = (bits >> 13) & 0x3FFu;
  return static_cast<uint16_t>(sign | (exponent << 10) | mantissa);
}

// Every half fits a float exactly, so nothing is rounded. 0x3C00 has exponent 15, which becomes
// 127, giving 1.0.
float TexelBuffer::FromHalfBits(uint16_t h) {
  const uint32_t sign = (h & 0x8000u) << 16;
  const uint32_t exponent = (h >> 10) & 0x1Fu;
  const uint32_t mantissa = h & 0x3FFu;
  float out;
  // Zero and subnormals have no implied leading 1, so the value is built by division; negating it
  // afterwards keeps the sign of -0.
  if (exponent == 0) {
    out = static_cast<float>(mantissa) / 16777216.0f;
    return sign ? -out : out;
  }
  uint32_t bits;
  // The all-ones exponent stays all ones: a zero mantissa is infinity, any other a NaN whose
  // payload is kept.
  if (exponent == 31)
    bits = sign | 0x7F800000u | (mantissa << 13);
  else
    bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
  std::memcpy(&out, &bits, 4);
  return out;
}

namespace {
// One row's worth of texels converted with the layout fixed at compile time.
template <int Channels>
void LoadTexels(const float* p, int count, Vector4* out) {
  for (int i = 0; i < count; ++i, p += Channels) {
    if constexpr (Channels == 1) out[i] = {p[0], 0.0f, 0.0f, 1.0f};
    if constexpr (Channels == 2) out[i] = {p[0], p[1], 0.0f, 1.0f};
    if constexpr (Channels == 3) out[i] = {p[0], p[1], p[2], 1.0f};
    if constexpr (Channels == 4) out[i] = {p[0], p[1], p[2], p[3]};
  }
}

// Type is a template argument so that QuantizeTo's choice of rounding is settled outside the texel
// loop.
template <int Channels, TexelType Type>
void StoreTexels(float* p, int count, const Vector4* values) {
  for (int i = 0; i < count; ++i, p += Channels) {
    const Vector4& v = values[i];
    p[0] = TexelBuffer::QuantizeTo(v.x, Type);
    if constexpr (Channels > 1) p[1] = TexelBuffer::QuantizeTo(v.y, Type);
    if constexpr (Channels > 2) p[2] = TexelBuffer::QuantizeTo(v.z, Type);
    if constexpr (Channels > 3) p[3] = TexelBuffer::QuantizeTo(v.w, Type);
  }
}

// Second half of StoreRow's dispatch: the type is fixed already, the channel count is picked here.
template <TexelType Type>
void StoreTexelsOf(int channels, float* p, int count, const Vector4* values) {
  switch (channels) {
    case 1: return StoreTexels<1, Type>(p, count, values);
    case 2: return StoreTexels<2, Type>(p, count, values);
    case 3: return StoreTexels<3, Type>(p, count, values);
    default: return StoreTexels<4, Type>(p, count, values);
  }
}
}  // namespace

namespace {
// Reads floats as texels of `Channels` channels, so that a vector can be
// filled straight from them (no zeroing first, no per-texel layout switch).
template <int Channels>
struct TexelIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = Vector4;
  using difference_type = std::ptrdiff_t;
  using pointer = const Vector4*;
  using reference = Vector4;

  const float* p;
  // Builds the texel by value, since no Vector4 exists in the buffer to refer to.
  Vector4 operator*() const { return TexelAt<Channels>(p); }
  TexelIterator& operator++() {
    p += Channels;
    return *this;
  }
  TexelIterator operator++(int) {
    TexelIterator old = *this;
    p += Channels;
    return old;
  }
  bool operator==(const TexelIterator& o) const { return p == o.p; }
};

// The forward iterators let insert count the row's texels before it builds them, so the vector
// grows at most once per row.
template <int Channels>
void AppendRows(const TexelBuffer& t, int x, int y, int width, int height, std::vector<Vector4>& out) {
  for (int row = y; row < y + height; ++row) {
    const float* p = t.Row(row) + static_cast<size_t>(x) * Channels;
    out.insert(out.end(), TexelIterator<Channels>{p},
               TexelIterator<Channels>{p + static_cast<size_t>(width) * Channels});
  }
}
}  // namespace

void TexelBuffer::AppendTexels(int x, int y, int width, int height, std::vector<Vector4>& out) const {
  if (width <= 0 || height <= 0) return;
  // Makes room for the whole block, so the row inserts do not reallocate. The early return above
  // keeps negative sizes out of this product.
  out.reserve(out.size() + static_cast<size_t>(width) * static_cast<size_t>(height));
  switch (channels_) {
    case 1: return AppendRows<1>(*this, x, y, width, height, out);
    case 2: return AppendRows<2>(*this, x, y, width, height, out);
    case 3: return AppendRows<3>(*this, x, y, width, height, out);
    default: return AppendRows<4>(*this, x, y, width, height, out);
  }
}

void TexelBuffer::CopyBlock(const TexelBuffer& source, int sx, int sy, int width, int height, int dx, int dy) {
  if (source.empty()) return;
  // Columns that land inside this buffer, and of those the ones whose
  // source lies inside `source` (copied as rows); the rest clamp.
  const int tx0 = std::max(dx, 0), tx1 = std::min(dx + width, width_);
  if (tx0 >= tx1) return;
  // Target column dx - sx is where source column 0 lands. For sx = -2, dx = 0, a width of 8 and a
  // source 4 wide, in0 is 2 and in1 is 6: columns 0 and 1 repeat source column 0, and columns 6
  // and 7 repeat column 3.
  const int in0 = std::clamp(dx - sx, tx0, tx1), in1 = std::clamp(dx - sx + source.width_, in0, tx1);
  // Values of the same type are rounded already, and a Float target takes any value as it is, so
  // both can be copied raw.
  const bool sameLayout = source.channels_ == channels_ && (source.type_ == type_ || type_ == TexelType::Float);
  std::vector<Vector4> scratch(sameLayout ? 0 : static_cast<size_t>(in1 - in0));
  for (int r = 0; r < height; ++r) {
    const int ty = dy + r;
    if (ty < 0 || ty >= height_) continue;
    // Rows above or below the source reuse its edge row, as the columns do.
    const int syr = std::clamp(sy + r, 0, source.height_ - 1);
    for (int tx = tx0; tx < in0; ++tx) Store(tx, ty, source.Load(sx + tx - dx, syr));
    if (in0 < in1) {
      const int from = sx + in0 - dx;
      if (sameLayout) {
        std::copy_n(source.Row(syr) + static_cast<size_t>(from) * channels_, static_cast<size_t>(in1 - in0) * channels_,
                    Row(ty) + static_cast<size_t>(in0) * channels_);
      } else {
        source.LoadRow(from, syr, in1 - in0, scratch.data());
        StoreRow(in0, ty, in1 - in0, scratch.data());
      }
    }
    for (int tx = in1; tx < tx1; ++tx) Store(tx, ty, source.Load(sx + tx - dx, syr));
  }
}

void TexelBuffer::LoadRow(int x, int y, int count, Vector4* out) const {
  const float* p = Row(y) + static_cast<size_t>(x) * channels_;
  switch (channels_) {
    case 1: return LoadTexels<1>(p, count, out);
    case 2: return LoadTexels<2>(p, count, out);
    case 3: return LoadTexels<3>(p, count, out);
    default: return LoadTexels<4>(p, count, out);
  }
}

// The type is chosen here and the channel count in StoreTexelsOf, both once per row.
void TexelBuffer::StoreRow(int x, int y, int count, const Vector4* values) {
  float* p = Row(y) + static_cast<size_t>(x) * channels_;
  switch (type_) {
    case TexelType::Float: return StoreTexelsOf<TexelType::Float>(channels_, p, count, values);
    case TexelType::Half: return StoreTexelsOf<TexelType::Half>(channels_, p, count, values);
    case TexelType::UNorm8: return StoreTexelsOf<TexelType::UNorm8>(channels_, p, count, values);
  }
}

namespace {
// Folds a coordinate into 0..1. Repeat takes -0.25 to 0.75.
float Wrap(float t, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat: return t - std::floor(t);
    case TextureWrapMode::Mirror: {
      // m is the position within a period of 2, whose second half runs backwards: 1.25 gives 0.75,
      // and -0.25 gives m = 1.75 and so 0.25.
      float m = t - 2.0f * std::floor(t * 0.5f);
      return m > 1.0f ? 2.0f - m : m;
    }
    case TextureWrapMode::Clamp: break;
  }
  return TexelBuffer::ClampUnit(t);
}

int WrapIndex(int i, int n, TextureWrapMode mode) { return TexelBuffer::WrapIndex(i, n, mode); }
}  // namespace

Vector4 TexelBuffer::SamplePoint(float u, float v, TextureWrapMode wrap) const {
  if (data_.empty()) return {0, 0, 0, 0};
  u = Wrap(u, wrap);
  v = Wrap(v, wrap);
  // A NaN coordinate (wrapping leaves it NaN) reads the first texel of its
  // axis: converting it to an integer is undefined.
  int x = std::isnan(u) ? 0 : static_cast<int>(u * width_);
  int y = std::isnan(v) ? 0 : static_cast<int>(v * height_);
  // A coordinate of exactly 1 gives index width, one past the end; Load clamps it to the last
  // texel.
  return Load(x, y);
}

namespace {
// One axis of a bilinear sample: the two texels and the weight of the
// second. At a texel centre (to within rounding of the coordinate, as a
// GPU's sub-texel precision sees it) the weight is exactly zero.
struct Taps {
  int first, second;
  float weight;
};

// std::floor without the library call where the float has a fraction (its
// magnitude below 2^23); larger ones are whole already or go to std::floor.
// Never called with -0 (a texel centre) or NaN.
[[gnu::always_inline]] inline float TexelFloor(float f) {
  if (!(f < 8388608.0f && f > -8388608.0f)) return std::floor(f);
  const float whole = static_cast<float>(static_cast<int>(f));  // toward zero
  // The cast moves negative fractions up: -1.25 becomes -1, which is greater than f, so 1 is taken
  // off to give -2.
  return whole > f ? whole - 1.0f : whole;
}

[[gnu::always_inline]] inline Taps AxisTaps(float f, int n, TextureWrapMode wrap) {
  int w;
  if (TexelBuffer::CentreTexel(f, n, wrap, w)) return {w, w, 0.0f};
  // A NaN coordinate has no texel (converting it is undefined) and its
  // weight keeps the sample NaN.
  if (std::isnan(f)) return {0, 0, f};
  const float f0 = TexelFloor(f);
  const int i0 = static_cast<int>(f0);
  // Each tap is wrapped by itself, so a blend can cross the seam. With 4 texels, u = 0 gives f =
  // -0.5: Repeat blends texels 3 and 0 equally, while Clamp reads texel 0 twice.
  return {WrapIndex(i0, n, wrap), WrapIndex(i0 + 1, n, wrap), f - f0};
}

// The four taps read straight from the rows (the taps are inside the buffer
// already), the layout fixed at compile time.
template <int Channels>
Vector4 BilinearTaps(const TexelBuffer& t, const Taps& x, const Taps& y) {
  const size_t first = static_cast<size_t>(x.first) * Channels, second = static_cast<size_t>(x.second) * Channels;
  auto lerpX = [&](int row) {
    const float* p = t.Row(row);
    const Vector4 a = TexelAt<Channels>(p + first);
    // Besides saving work, this keeps an infinite or NaN neighbour out of the result, because zero
    // times either is NaN.
    if (x.weight == 0.0f) return a;
    return a + (TexelAt<Channels>(p + second) - a) * x.weight;
  };
  const Vector4 bottom = lerpX(y.first);
  if (y.weight == 0.0f) return bottom;
  const Vector4 top = lerpX(y.second);
  return bottom + (top - bottom) * y.weight;
}
}  // namespace

Vector4 TexelBuffer::Sample(float u, float v, TextureWrapMode wrap) const {
  if (data_.empty()) return {0, 0, 0, 0};
  // Repeat needs no folding here, since AxisTaps wraps the indices. Mirror is folded first because
  // WrapIndex only clamps for it.
  if (wrap != TextureWrapMode::Repeat) {
    u = Wrap(u, wrap);
    v = Wrap(v, wrap);
  }
  // The half texel moves centres to whole numbers: with a width of 4, u = 0.375 gives f = 1, the
  // centre of texel 1.
  const Taps x = AxisTaps(u * width_ - 0.5f, width_, wrap), y = AxisTaps(v * height_ - 0.5f, height_, wrap);
  switch (channels_) {
    case 1: return BilinearTaps<1>(*this, x, y);
    case 2: return BilinearTaps<2>(*this, x, y);
    case 3: return BilinearTaps<3>(*this, x, y);
    default: return BilinearTaps<4>(*this, x, y);
  }
}

void TexelBuffer::Fill(const Vector4& v) {
  if (data_.empty()) return;
  // Store rounds and drops channels once; the loop then repeats the finished floats across the
  // buffer.
  Store(0, 0, v);
  const size_t n = static_cast<size_t>(channels_);
  for (size_t i = n; i < data_.size(); i += n) std::copy_n(data_.begin(), n, data_.begin() + static_cast<ptrdiff_t>(i));
}

void TexelBuffer::CopyFrom(const TexelBuffer& source) {
  if (source.width_ == width_ && source.height_ == height_ && source.channels_ == channels_ &&
      (source.type_ == type_ || type_ == TexelType::Float)) {
    data_ = source.data_;
    return;
  }
  // The overlap starts at texel (0, 0) in both buffers; texels beyond it keep their old values.
  int w = width_ < source.width_ ? width_ : source.width_;
  int h = height_ < source.height_ ? height_ : source.height_;
  std::vector<Vector4> row(static_cast<size_t>(w > 0 ? w : 0));
  for (int y = 0; y < h; ++y) {
    source.LoadRow(0, y, w, row.data());
    StoreRow(0, y, w, row.data());
  }
}
