/*
 * Provides a float colour for arithmetic and an 8-bit one for storage, which convert implicitly
 * into each other. The float operators work on all four channels, alpha included, and do not
 * clamp, so values above 1 survive until a conversion to bytes cuts them off.
 */
#pragma once
#include <cstdint>

#include "engine/math/Vector4.h"

// Linear RGBA colour with float channels (0..1 for displayable colours).
struct Color {
  // The default is transparent black, whereas the constructor from three channels makes an opaque
  // colour.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not pure (1, 1, 0): the channels equal the bytes 255, 235 and 4 divided by 255.
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // Index 3 gives alpha, and so does any other index outside 0..2.
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  // Compares floats exactly, so colours that went through arithmetic may differ by a rounding
  // step.
  constexpr bool operator==(const Color&) const = default;

  // The weights add up to 1, so a gray keeps its own value; alpha does not count.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  // Extrapolates when t is outside 0..1: t = 2 goes as far beyond y as y is from x.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
  // Hue, saturation and value each in 0..1.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
  // With hdr set, a value above 1 gives channels above 1; without it they are clamped to 0..1.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
};

constexpr Color operator*(float s, const Color& c) { return c * s; }

// RGBA colour with 8-bit channels (textures, pixels).
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c)  // NOLINT: implicit, as colours convert freely
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  constexpr bool operator==(const Color32&) const = default;

  // Clamping comes first so that the narrowing cast cannot wrap around. 0.25 becomes 63.75 and
  // rounds to 64, and anything above 1 becomes 255.
  static uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }
};
