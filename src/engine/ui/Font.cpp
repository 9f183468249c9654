/*
 * Loads TrueType files by name, converts their metrics from font units to a requested em size, and
 * rasterises glyphs into an atlas as they are first asked for. Load hands out one shared Font per
 * name from a process-wide table guarded by a mutex. GetGlyph caches each glyph by code point and
 * whole pixel size, and PlaceGlyph turns such a glyph into a quad and texture coordinates at any
 * layout size. The glyph cache and the atlas have no lock of their own.
 */
#include "engine/ui/Font.h"

#include <mutex>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/text/Escape.h"

// Internal to this file, so no other part of the program can clash with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct Font::Impl {
  // stb_truetype keeps a pointer into the font's bytes instead of copying them, so data_ must stay
  // alive and unchanged as long as this is used.
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Accepts 1 to 100 letters, digits, underscores and hyphens. Without dots or slashes, a name
// cannot lead out of the search folders.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::filesystem::path> SearchFolders() {
  // Searched in this order, so a font in the data folder wins over a system font of the same name.
  return {Application::dataPath() / "fonts", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
          "/usr/share/fonts", "/usr/local/share/fonts"};
}

}  // namespace

Font::Font(std::string name, std::vector<unsigned char> data)
    : name_(std::move(name)), data_(std::move(data)), impl_(std::make_unique<Impl>()) {
  // Reads data_ rather than the parameter, whose contents have been moved away by now.
  if (!stbtt_InitFont(&impl_->info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
    throw FontError("font '" + name_ + "' is not a readable TrueType file");
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
}

Font::~Font() = default;

std::filesystem::path Font::FindFile(std::string_view name) {
  if (!IsPlainName(name)) throw FontError("'" + EscapeForMessage(name) + "' is not a valid font name");
  std::string file = std::string(name) + ".ttf";
  std::string searched;
  for (const auto& folder : SearchFolders()) {
    auto path = folder / file;
    if (Files::Exists(path)) return path;
    searched += (searched.empty() ? "" : ", ") + folder.string();
  }
  throw FontError("font file " + file + " not found (searched " + searched +
                  "); install the Debian package fonts-dejavu-core");
}

std::shared_ptr<Font> Font::Load(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Font>, std::less<>> loaded;
  // Held through the file read, so two threads asking for the same new font cannot both load it. A
  // failure throws before anything is stored, and the next call tries again.
  std::lock_guard lock(mutex);
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  auto path = FindFile(name);
  auto text = Files::TryReadAllText(path);
  if (!text) throw FontError("font file " + path.string() + " cannot be read");
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Font> font(new Font(std::string(name), std::vector<unsigned char>(text->begin(), text->end())));
  loaded.emplace(std::string(name), font);
  return font;
}

float Font::Ascent(float size) const {
  // The scale is size divided by the font's units per em: with 2048 units, an ascent of 1536 at
  // size 16 gives 12.
  return static_cast<float>(impl_->ascent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::Descent(float size) const {
  return static_cast<float>(impl_->descent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::LineHeight(float size) const {
  // The descent is negative, so subtracting it adds to the height: 1536 - (-512) + 0 is 2048
  // units.
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) *
         stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Advance(char32_t cp, float size) const {
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &lsb);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

// Glyph index 0 is the font's missing-glyph shape.
bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

Font::Glyph Font::GetGlyph(char32_t cp, int pixelSize) {
  auto key = std::make_pair(cp, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  // A code point the font lacks yields index 0, so the missing-glyph shape is drawn and cached for
  // it.
  int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
  stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
  int w = g.x1 - g.x0, h = g.y1 - g.y0;
  // Characters such as a space have an empty box. They are cached too, with hasBitmap left false.
  if (w > 0 && h > 0) {
    RectInt at;
    bool placed = atlas_.Allocate(w, h, at);
    if (!placed) {
      Log::Warning("glyph atlas of font {0} is full; starting it again", name_);
      // The cache must be emptied along with the atlas, because its rectangles name texels that
      // will be reused. Glyphs are returned by value, so copies taken earlier keep their old
      // rectangles.
      atlas_.Clear();
      glyphs_.clear();
      placed = atlas_.Allocate(w, h, at);
    }
    // A glyph too large even for the empty atlas ends up cached without a bitmap, so it is not
    // tried again until the cache is next cleared.
    if (placed) {
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
      stbtt_MakeGlyphBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, index);
      atlas_.Write(at, bitmap.data(), w);
      g.hasBitmap = true;
      g.atlasRect = at;
    }
  }
  glyphs_.emplace(key, g);
  return g;
}

Font::GlyphPlacement Font::PlaceGlyph(const Glyph& glyph, Vector2 pen, float size, int pixelSize) const {
  // Converts raster pixels to layout units: a glyph made at 24 and laid out at 12 is halved.
  const float k = size / static_cast<float>(pixelSize);
  GlyphPlacement out;
  // The glyph box has y down and the quad y up, so y1 gives the lower edge. With the pen at y 100,
  // k 0.5, y0 -20 and y1 4, the quad spans 98 to 110.
  out.quad = Rect::MinMaxRect(pen.x + static_cast<float>(glyph.x0) * k, pen.y - static_cast<float>(glyph.y1) * k,
                              pen.x + static_cast<float>(glyph.x1) * k, pen.y - static_cast<float>(glyph.y0) * k);
  const auto& atlas = atlasTexture();
  if (!atlas) return out;
  const float w = static_cast<float>(atlas->width()), h = static_cast<float>(atlas->height());
  // Texels become fractions of the atlas: x 128 in a width of 512 is 0.25.
  out.uv = Rect(static_cast<float>(glyph.atlasRect.x) / w, static_cast<float>(glyph.atlasRect.y) / h,
                static_cast<float>(glyph.atlasRect.width) / w, static_cast<float>(glyph.atlasRect.height) / h);
  return out;
}
