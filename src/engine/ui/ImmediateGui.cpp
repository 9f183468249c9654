/*
 * Each call of Run hands the registered callbacks a fresh draw list, and whatever they submit
 * through Label collects there until Run returns it. The list exists only during that call, which
 * is how Label tells a valid call from a stray one. Label turns the rectangle into bottom-left
 * coordinates and notes the text; AddGlyphs then lays it out and queues a quad for each glyph that
 * has a bitmap.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/io/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

ImmediateGui::ImmediateGui() = default;
ImmediateGui::~ImmediateGui() = default;

int ImmediateGui::AddPass(Pass pass) {
  int id = nextId_++;
  passes_.push_back({id, std::make_shared<Pass>(std::move(pass))});
  return id;
}

void ImmediateGui::RemovePass(int id) {
  std::erase_if(passes_, [id](const Entry& e) { return e.id == id; });
}

std::shared_ptr<DrawList2D> ImmediateGui::Run(Vector2 screenSize, bool buildGlyphs) {
  if (passes_.empty()) return nullptr;
  screen_ = screenSize;
  buildGlyphs_ = buildGlyphs;
  list_ = std::make_shared<DrawList2D>();
  // A pass may add or remove passes; those count from the next frame.
  std::vector<std::shared_ptr<Pass>> snapshot;
  snapshot.reserve(passes_.size());
  for (const Entry& e : passes_) snapshot.push_back(e.pass);
  // The shared pointers keep a callable alive even if it removes its own entry while running. A
  // standard exception from one pass is logged and the rest still run.
  for (const auto& pass : snapshot) {
    try {
      (*pass)(*this);
    } catch (const std::exception& e) {
      Log::Exception(Format("Exception in an immediate interface pass: {0}", e.what()));
    }
  }
  auto out = std::move(list_);
  list_.reset();
  return out->empty() ? nullptr : out;
}

// On a screen 600 high, a label at y 10 with height 20 gets its bottom edge at 600 - 10 - 20 =
// 570.
void ImmediateGui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (!list_) throw std::logic_error("ImmediateGui::Label is only valid inside an interface pass");
  // From top-left pixels to the list's bottom-left ones.
  Rect box(rect.x, screen_.y - rect.y - rect.height, rect.width, rect.height);
  list_->NoteText(box, std::string(text), style.textColor);
  if (buildGlyphs_ && !text.empty()) AddGlyphs(box, text, style);
}

void ImmediateGui::AddGlyphs(const Rect& box, std::string_view text, const GuiStyle& style) {
  if (!fontTried_) {
    // Set before loading, so a failed load costs one attempt and one warning, not one per label.
    fontTried_ = true;
    try {
      font_ = Font::Load(Font::kDefaultName);
    } catch (const FontError& e) {
      Log::Warning("Immediate interface labels draw no text: {0}", e.what());
    }
  }
  if (!font_) return;
  TextSettings s;
  s.font = font_.get();
  s.fontSize = style.fontSize;
  s.alignment = style.alignment;
  s.horizontalOverflow = style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Truncate;
  s.richText = style.richText;
  s.rect = box;
  s.color = style.textColor;
  TextLayoutResult layout = TextLayout::Layout(text, s);
  const auto& atlas = font_->atlasTexture();
  for (const TextGlyph& g : layout.glyphs) {
    // Bitmaps are requested in whole pixel sizes of at least 1: size 13.4 asks for 13, while
    // PlaceGlyph also gets the exact size.
    int pixels = std::max(1, static_cast<int>(std::lround(g.size)));
    Font::Glyph glyph = font_->GetGlyph(g.codepoint, pixels);
    if (!glyph.hasBitmap || !atlas) continue;
    const Font::GlyphPlacement place = font_->PlaceGlyph(glyph, g.pen, g.size, pixels);
    list_->AddQuad(place.quad, g.color, atlas, place.uv, TextureMode2D::AlphaMask);
  }
}
