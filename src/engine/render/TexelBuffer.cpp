#include "engine/render/TexelBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

TexelBuffer::TexelBuffer(int width, int height, int channels, TexelType type)
    : width_(width), height_(height), channels_(channels), type_(type) {
  if (width < 0 || height < 0) throw std::invalid_argument("Texture size must not be negative.");
  if (channels < 1 || channels > 4) throw std::invalid_argument("A texture has one to four channels.");
  data_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels), 0.0f);
}

float TexelBuffer::RoundToHalf(float v) {
  if (!std::isfinite(v)) return v;
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  const uint32_t sign = bits & 0x80000000u;
  const float a = std::fabs(v);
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
  if (rest > half || (rest == half && (abits & (1u << drop)))) abits += 1u << drop;
  abits |= sign;
  float out;
  std::memcpy(&out, &abits, 4);
  return out;
}

uint16_t TexelBuffer::ToHalfBits(float v) {
  float r = RoundToHalf(v);
  uint32_t bits;
  std::memcpy(&bits, &r, 4);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  if (std::isnan(r)) return static_cast<uint16_t>(sign | 0x7E00u);
  if (std::isinf(r)) return static_cast<uint16_t>(sign | 0x7C00u);
  const float a = std::fabs(r);
  if (a < 6.103515625e-05f) return static_cast<uint16_t>(sign | static_cast<uint16_t>(std::lround(a * 16777216.0f)));
  const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127 + 15;
  const uint32_t mantissa = (bits >> 13) & 0x3FFu;
  return static_cast<uint16_t>(sign | (exponent << 10) | mantissa);
}

float TexelBuffer::FromHalfBits(uint16_t h) {
  const uint32_t sign = (h & 0x8000u) << 16;
  const uint32_t exponent = (h >> 10) & 0x1Fu;
  const uint32_t mantissa = h & 0x3FFu;
  float out;
  if (exponent == 0) {
    out = static_cast<float>(mantissa) / 16777216.0f;
    return sign ? -out : out;
  }
  uint32_t bits;
  if (exponent == 31)
    bits = sign | 0x7F800000u | (mantissa << 13);
  else
    bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
  std::memcpy(&out, &bits, 4);
  return out;
}

float TexelBuffer::QuantizeTo(float v, TexelType type) {
  switch (type) {
    case TexelType::UNorm8: {
      if (!(v > 0.0f)) return 0.0f;  // NaN and negatives
      if (v >= 1.0f) return 1.0f;
      return std::nearbyint(v * 255.0f) / 255.0f;
    }
    case TexelType::Half: return RoundToHalf(v);
    case TexelType::Float: return v;
  }
  return v;
}

namespace {
float Wrap(float t, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat: return t - std::floor(t);
    case TextureWrapMode::Mirror: {
      float m = t - 2.0f * std::floor(t * 0.5f);
      return m > 1.0f ? 2.0f - m : m;
    }
    case TextureWrapMode::Clamp: break;
  }
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

int WrapIndex(int i, int n, TextureWrapMode mode) {
  if (mode == TextureWrapMode::Repeat) {
    i %= n;
    return i < 0 ? i + n : i;
  }
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}
}  // namespace

Vector4 TexelBuffer::SamplePoint(float u, float v, TextureWrapMode wrap) const {
  if (data_.empty()) return {0, 0, 0, 0};
  u = Wrap(u, wrap);
  v = Wrap(v, wrap);
  int x = static_cast<int>(u * width_);
  int y = static_cast<int>(v * height_);
  return Load(x, y);
}

Vector4 TexelBuffer::Sample(float u, float v, TextureWrapMode wrap) const {
  if (data_.empty()) return {0, 0, 0, 0};
  if (wrap != TextureWrapMode::Repeat) {
    u = Wrap(u, wrap);
    v = Wrap(v, wrap);
  }
  float fx = u * width_ - 0.5f;
  float fy = v * height_ - 0.5f;
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  int x1 = WrapIndex(x0 + 1, width_, wrap), y1 = WrapIndex(y0 + 1, height_, wrap);
  x0 = WrapIndex(x0, width_, wrap);
  y0 = WrapIndex(y0, height_, wrap);
  Vector4 a = Load(x0, y0), b = Load(x1, y0), c = Load(x0, y1), d = Load(x1, y1);
  Vector4 bottom = a + (b - a) * tx;
  Vector4 top = c + (d - c) * tx;
  return bottom + (top - bottom) * ty;
}

void TexelBuffer::Fill(const Vector4& v) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Store(x, y, v);
}

void TexelBuffer::CopyFrom(const TexelBuffer& source) {
  if (source.width_ == width_ && source.height_ == height_ && source.channels_ == channels_ &&
      (source.type_ == type_ || type_ == TexelType::Float)) {
    data_ = source.data_;
    return;
  }
  int w = width_ < source.width_ ? width_ : source.width_;
  int h = height_ < source.height_ ? height_ : source.height_;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Store(x, y, source.Load(x, y));
}
