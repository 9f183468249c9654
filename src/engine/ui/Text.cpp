/*
 * Turns a label's string into textured quads. Settings gathers the fields and the rectangle,
 * Layout hands them to TextLayout and caches the result, and PopulateMesh fetches each glyph at
 * the canvas scale and places it at its laid-out size. LoadedFont serves them all, loading on
 * demand from const methods, hence the mutable members.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

std::string Text::FontFileName() const {
  // The DejaVu families name their styles this way.
  switch (fontStyle) {
    case FontStyle::Normal: return font;
    case FontStyle::Bold: return font + "-Bold";
    case FontStyle::Italic: return font + "-Oblique";
    case FontStyle::BoldAndItalic: return font + "-BoldOblique";
  }
  return font;
}

Font* Text::LoadedFont() const {
  std::string wanted = FontFileName();
  if (font_ && fontLoaded_ == wanted) return font_.get();
  // A failed name is remembered, so it is neither tried nor logged again on each call; a new font
  // or style changes `wanted` and causes another try.
  if (fontFailed_ && fontLoaded_ == wanted) return nullptr;
  fontLoaded_ = wanted;
  try {
    font_ = Font::Load(wanted);
    fontFailed_ = false;
  } catch (const FontError& e) {
    font_ = nullptr;
    fontFailed_ = true;
    Log::Error("label {0} cannot show its text: {1}", gameObject() ? gameObject()->name() : std::string(), e.what());
  }
  return font_.get();
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = LoadedFont();
  s.fontSize = static_cast<float>(fontSize);
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.richText = supportRichText;
  s.bestFit = resizeTextForBestFit;
  s.bestFitMinSize = resizeTextMinSize;
  s.bestFitMaxSize = resizeTextMaxSize;
  if (RectTransform* rt = rectTransform()) s.rect = rt->rect();
  s.color = color;
  return s;
}

const TextLayoutResult& Text::Layout() const {
  TextSettings s = Settings();
  // The settings include the font, rectangle and colour, so a change to one of them lays the text
  // out again.
  if (!cache_.valid || cache_.text != text || !(cache_.settings == s)) {
    cache_.result = TextLayout::Layout(text, s);
    cache_.text = text;
    cache_.settings = s;
    cache_.valid = true;
  }
  return cache_.result;
}

std::shared_ptr<Texture> Text::mainTexture() const {
  Font* f = LoadedFont();
  return f ? f->atlasTexture() : nullptr;
}

float Text::RasterScale() const {
  Canvas* c = canvas();
  float scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  // A scale of zero or less falls back to 1, as with no canvas.
  return scale > 0 ? scale : 1.0f;
}

void Text::PopulateMesh(UiMesh& mesh) {
  Font* f = LoadedFont();
  if (!f || text.empty()) return;
  const TextLayoutResult& layout = Layout();
  float scale = RasterScale();
  for (const TextGlyph& g : layout.glyphs) {
    // Size 14 at scale 1.5 is rasterised at 21 pixels; tiny text still gets 1.
    int pixels = std::max(1, static_cast<int>(std::lround(g.size * scale)));
    Font::Glyph glyph = f->GetGlyph(g.codepoint, pixels);
    // Pen positions come from the layout, so skipping a glyph does not shift the others.
    if (!glyph.hasBitmap) continue;
    // The bitmap was drawn at `pixels` per em; place it at the laid-out size.
    const Font::GlyphPlacement place = f->PlaceGlyph(glyph, g.pen, g.size, pixels);
    mesh.AddQuad(place.quad, place.uv, g.color);
  }
}

float Text::GetPreferredSize(int axis) const {
  TextSettings s = Settings();
  if (!s.font) return 0.0f;
  // Layout asks every frame; the answer only changes with the text or the box.
  if (!preferred_.valid || preferred_.text != text || !(preferred_.settings == s)) {
    // Both axes are measured together, so asking for the other one next reuses this result.
    preferred_ = {text, s, true, TextLayout::PreferredWidth(text, s), TextLayout::PreferredHeight(text, s)};
  }
  return axis == 0 ? preferred_.width : preferred_.height;
}

void Text::DescribeType(Reflect::TypeBuilder<Text>& t) {
  t.Base<Graphic>();
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontStyle", &Text::fontStyle);
  t.Field("fontSize", &Text::fontSize);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("supportRichText", &Text::supportRichText);
  t.Field("alignment", &Text::alignment);
  t.Field("horizontalOverflow", &Text::horizontalOverflow);
  t.Field("verticalOverflow", &Text::verticalOverflow);
  t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
  t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

REGISTER_TYPE(Text)

REFLECT_INSTANTIATE(Text)
