#pragma once
// The game's named colours and three perceptual colour blends.
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "foundation/util/ColorTable.h"

class Colors {
  static constexpr float ColorMax = 0.003921569f;  // 1/255
  static constexpr int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
  static constexpr Color FromBytes(int r, int g, int b, int a) {
    return {ClampByte(r) * ColorMax, ClampByte(g) * ColorMax, ClampByte(b) * ColorMax, ClampByte(a) * ColorMax};
  }
  static constexpr Color FromFloats(float r, float g, float b, float a) { return {r, g, b, a}; }

 public:
  // Each channel clamped to 0..255, then scaled to 0..1.
  static constexpr Color NewColor(int r, int g, int b, int a) { return FromBytes(r, g, b, a); }
  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name of the table
  // below (any case); anything else throws FormatError.
  static Color NewColor(std::string_view html);

#define GAME_COLOR_MEMBER_BYTES(r, g, b, a) FromBytes(r, g, b, a)
#define GAME_COLOR_MEMBER_FLOATS(r, g, b, a) FromFloats(r, g, b, a)
#define GAME_COLOR_MEMBER(name, kind, r, g, b, a) static const Color name;
  GAME_NAMED_COLORS(GAME_COLOR_MEMBER)
#undef GAME_COLOR_MEMBER

  struct Named {
    std::string_view name;
    Color color;
  };
  // Every named colour, in declared order.
  static std::span<const Named> All();

  // Hue takes the shorter way round; the value may exceed 1.
  static Color LerpHSV(const Color& a, const Color& b, float t);
  // An RGB blend scaled back to the blended luminance.
  static Color LerpLuminosity(const Color& a, const Color& b, float t);
  // Through CIE lightness, chroma and hue.
  static Color LerpLCH(const Color& start, const Color& end, float t);
};

#define GAME_COLOR_DEFINE(name, kind, r, g, b, a) \
  inline constexpr Color Colors::name = GAME_COLOR_MEMBER_##kind(r, g, b, a);
GAME_NAMED_COLORS(GAME_COLOR_DEFINE)
#undef GAME_COLOR_DEFINE
#undef GAME_COLOR_MEMBER_BYTES
#undef GAME_COLOR_MEMBER_FLOATS
