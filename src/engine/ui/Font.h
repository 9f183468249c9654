#pragma once
// A TrueType font read with stb_truetype, with its glyphs rasterised on
// demand into a glyph atlas. Fonts are found by name ("DejaVuSans" is the
// file DejaVuSans.ttf) in the data folder's "fonts" and the system's font
// folders, and are shared for the life of the process.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/ui/GlyphAtlas.h"

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  struct Glyph {
    bool hasBitmap = false;
    RectInt atlasRect;                   // texels of the atlas
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box from the pen, pixels, y down
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The font by name; throws FontError naming the places searched.
  static std::shared_ptr<Font> Load(std::string_view name);
  static std::filesystem::path FindFile(std::string_view name);
  // The interface's own font.
  static constexpr const char* kDefaultName = "DejaVuSans";

  const std::string& name() const { return name_; }
  // Metrics for an em size of `size` units.
  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;
  bool HasGlyph(char32_t codepoint) const;

  // The glyph at a whole pixel size, rasterised into the atlas when new.
  Glyph GetGlyph(char32_t codepoint, int pixelSize);
  const std::shared_ptr<Texture2D>& atlasTexture() const { return atlas_.texture(); }
  int atlasGeneration() const { return atlas_.generation(); }

  // Where a glyph rasterised at `pixelSize` per em lands when laid out at
  // `size` units with its pen at `pen` (y up), and its texels in the atlas.
  struct GlyphPlacement {
    Rect quad;
    Rect uv;
  };
  GlyphPlacement PlaceGlyph(const Glyph& glyph, Vector2 pen, float size, int pixelSize) const;

 private:
  struct Impl;
  Font(std::string name, std::vector<unsigned char> data);

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Impl> impl_;
  GlyphAtlas atlas_;
  std::map<std::pair<char32_t, int>, Glyph> glyphs_;
};
