/*
 * Turns colour strings into colours and blends two colours by hue, saturation and value, by
 * luminance, or by lightness, chroma and hue. The conversion helpers form a chain from RGB through
 * XYZ and LAB to LCH and back. LerpLCH takes both ends down that chain, blends there and climbs
 * back once. The chain carries no alpha, so the blends interpolate it themselves.
 */
#include "foundation/util/Colors.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "foundation/util/OperationErrors.h"
#include "foundation/util/StringExtensions.h"

namespace {

// Each table row yields its own spelling and the constant of that name, so a colour added to the
// table can be parsed by name with no edit here.
const std::array kNamed = {
#define GAME_COLOR_ENTRY(name, kind, r, g, b, a) Colors::Named{#name, Colors::name},
    GAME_NAMED_COLORS(GAME_COLOR_ENTRY)
#undef GAME_COLOR_ENTRY
};

// Gives -1 for a character that is no hex digit, so callers must test the result before building a
// channel from it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The weights add up to 1, so a grey has its own level as luminance.
float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The white point is D65 with Y scaled to 100.
constexpr float kWhiteX = 95.047f, kWhiteY = 100.0f, kWhiteZ = 108.883f;

void RGBToXYZ(float r, float g, float b, float& x, float& y, float& z) {
  // The matrix below holds for linear light, so the sRGB curve is undone first. The factor 100
  // matches the white point's scale: white gives y = 100.
  auto linear = [](float c) { return (c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f) * 100.0f; };
  r = linear(r);
  g = linear(g);
  b = linear(b);
  x = 0.4124f * r + 0.3576f * g + 0.1805f * b;
  y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  z = 0.0193f * r + 0.1192f * g + 0.9505f * b;
}

void XYZToLAB(float x, float y, float z, float& l, float& a, float& b) {
  // The straight piece replaces the cube root near zero, where its slope grows without bound. Its
  // offset 16/116 makes black come out at l = 0.
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  float fx = f(x / kWhiteX), fy = f(y / kWhiteY), fz = f(z / kWhiteZ);
  l = 116.0f * fy - 16.0f;
  a = 500.0f * (fx - fy);
  b = 200.0f * (fy - fz);
}

void LABToLCH(float l, float a, float b, float& L, float& C, float& H) {
  L = l;
  C = std::sqrt(a * a + b * b);
  // atan2 gives -180 to 180, so negative angles move up a turn: -90 becomes 270.
  H = std::atan2(b, a) * Mathf::Rad2Deg;
  if (H < 0.0f) H += 360.0f;
}

void LCHToLAB(float L, float C, float H, float& l, float& a, float& b) {
  l = L;
  a = std::cos(H * Mathf::Deg2Rad) * C;
  b = std::sin(H * Mathf::Deg2Rad) * C;
}

void LABToXYZ(float l, float a, float b, float& x, float& y, float& z) {
  float fy = (l + 16.0f) / 116.0f, fx = a / 500.0f + fy, fz = fy - b / 200.0f;
  auto inv = [](float f) {
    float cube = f * f * f;
    return cube > 0.008856f ? cube : (116.0f * f - 16.0f) / 903.3f;
  };
  x = inv(fx) * kWhiteX;
  // This is the 0.008856 threshold on the lightness scale, 903.3 * 0.008856 being about 7.9996.
  y = (l > 7.999625f ? fy * fy * fy : l / 903.3f) * kWhiteY;
  z = inv(fz) * kWhiteZ;
}

void XYZToRGB(float x, float y, float z, float& r, float& g, float& b) {
  x /= 100.0f;
  y /= 100.0f;
  z /= 100.0f;
  auto encode = [](float c) {
    c = c > 0.0031308f ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f : 12.92f * c;
    // A blend in LCH can land outside what RGB can show, so each channel is clamped.
    return Mathf::Clamp01(c);
  };
  r = encode(3.2406f * x - 1.5372f * y - 0.4986f * z);
  g = encode(-0.9689f * x + 1.8758f * y + 0.0415f * z);
  b = encode(0.0557f * x - 0.2040f * y + 1.0570f * z);
}

void RGBToLCH(const Color& c, float& L, float& C, float& H) {
  float x, y, z, l, a, b;
  RGBToXYZ(c.r, c.g, c.b, x, y, z);
  XYZToLAB(x, y, z, l, a, b);
  LABToLCH(l, a, b, L, C, H);
}

Color LCHToRGB(float L, float C, float H) {
  float l, a, b, x, y, z;
  LCHToLAB(L, C, H, l, a, b);
  LABToXYZ(l, a, b, x, y, z);
  Color out;
  XYZToRGB(x, y, z, out.r, out.g, out.b);
  return out;
}

// The signed shorter way from one hue to another, in degrees.
float HueStep(float from, float to) {
  float d = to - from;
  // Brings the difference into one turn before the shorter side is chosen. From 350 to 10, -340
  // becomes 20; from 10 to 350, 340 becomes -20 below. Exactly 180 stays positive.
  d = Mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace

std::span<const Colors::Named> Colors::All() { return kNamed; }

Color Colors::NewColor(std::string_view html) {
  // A leading '#' rules out the name lookup: a wrong length or digit goes straight to the throw.
  if (!html.empty() && html[0] == '#') {
    std::string_view hex = html.substr(1);
    const size_t n = hex.size();
    if (n == 3 || n == 4 || n == 6 || n == 8) {
      const size_t width = n <= 4 ? 1 : 2;
      // Starting at 255 leaves alpha opaque when the string has only three channels.
      int channels[4] = {255, 255, 255, 255};
      bool ok = true;
      for (size_t i = 0; i < n / width; ++i) {
        int hi = HexDigit(hex[i * width]);
        // A short form repeats its digit, so 'f' gives 15 * 16 + 15 = 255 and '8' gives 136.
        int lo = width == 2 ? HexDigit(hex[i * width + 1]) : hi;
        if (hi < 0 || lo < 0) ok = false;
        channels[i] = hi * 16 + lo;
      }
      if (ok) return NewColor(channels[0], channels[1], channels[2], channels[3]);
    }
  } else {
    for (const Named& named : kNamed)
      if (StringExtensions::EqualsIgnoreCase(named.name, html)) return named.color;
  }
  throw FormatError("Could not parse html colour '" + std::string(html) + "'.");
}

Color Colors::LerpHSV(const Color& a, const Color& b, float t) {
  const float tc = Mathf::Clamp01(t);
  float hA, sA, vA, hB, sB, vB;
  Color::RGBToHSV(a, hA, sA, vA);
  Color::RGBToHSV(b, hB, sB, vB);
  float d = HueStep(hA * 360.0f, hB * 360.0f);
  float hue = std::fmod(hA * 360.0f + d * t, 360.0f);
  // fmod keeps the sign of its input, so a hue that went below zero is brought back: -5 becomes
  // 355.
  if (hue < 0.0f) hue += 360.0f;
  Color out = Color::HSVToRGB(hue / 360.0f, sA + tc * (sB - sA), vA + tc * (vB - vA), true);
  out.a = a.a + (b.a - a.a) * tc;
  return out;
}

Color Colors::LerpLuminosity(const Color& a, const Color& b, float t) {
  const float tc = Mathf::Clamp01(t);
  Color c{a.r + (b.r - a.r) * tc, a.g + (b.g - a.g) * tc, a.b + (b.b - a.b) * tc, a.a + (b.a - a.a) * tc};
  float target = Luminance(a) + tc * (Luminance(b) - Luminance(a));
  float actual = Luminance(c);
  // Matching luminances skip the division, which covers two black ends, where both are 0.
  if (!Mathf::Approximately(target, actual)) {
    float k = target / actual;
    c.r *= k;
    c.g *= k;
    c.b *= k;
  }
  return c;
}

Color Colors::LerpLCH(const Color& start, const Color& end, float t) {
  const float tc = Mathf::Clamp01(t);
  float L1, C1, H1, L2, C2, H2;
  RGBToLCH(start, L1, C1, H1);
  RGBToLCH(end, L2, C2, H2);
  float d = HueStep(H1, H2);
  // The hue may leave 0..360 here without harm, since it is only used through cosine and sine: 370
  // acts as 10.
  Color out = LCHToRGB(L1 + tc * (L2 - L1), C1 + tc * (C2 - C1), H1 + tc * d);
  out.a = start.a + (end.a - start.a) * tc;
  return out;
}
