#pragma once
// Lays a label's text out in its rectangle: markup read into coloured and
// sized runs, paragraphs at line feeds, each paragraph ordered and shaped
// for right-to-left scripts, lines broken at spaces and hyphens (or inside
// a word too long for a line) when wrapping, lines dropped that do not fit
// when truncating, and lines aligned to one of nine anchors. Best fit picks
// the largest whole size between two limits at which everything fits.
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/ui/UiEnums.h"

class Font;

REFLECT_ENUM(HorizontalWrapMode, int, Wrap = 0, Overflow = 1)
REFLECT_ENUM(VerticalWrapMode, int, Truncate = 0, Overflow = 1)

struct TextSettings {
  Font* font = nullptr;
  float fontSize = 14.0f;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = true;
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  Rect rect;  // the box, in the label's units
  Color color = Color::white();
  bool operator==(const TextSettings&) const = default;
};

struct TextGlyph {
  char32_t codepoint = 0;  // after shaping
  Vector2 pen;             // origin on the baseline, in the label's units
  float size = 0.0f;
  Color color;
  int line = 0;
};

struct TextLine {
  float top = 0.0f;  // y of its top edge
  float height = 0.0f;
  float x = 0.0f;  // left edge after alignment
  float width = 0.0f;
};

struct TextLayoutResult {
  std::vector<TextGlyph> glyphs;  // visual order, line by line
  std::vector<TextLine> lines;
  Vector2 size;           // widest line, total height of the lines kept
  float fontSize = 0.0f;  // used (best fit may change it)
  bool truncated = false;
};

namespace TextLayout {
TextLayoutResult Layout(std::string_view text, const TextSettings& settings);
// Width without wrapping, and height when wrapped at the settings' width,
// neither truncated.
float PreferredWidth(std::string_view text, const TextSettings& settings);
float PreferredHeight(std::string_view text, const TextSettings& settings);
}  // namespace TextLayout
