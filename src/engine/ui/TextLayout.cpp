/*
 * Turns a string into positioned glyphs in two stages. Prepare parses the text once and measures
 * it at an em size of 1; BreakLines then scales those numbers to a base size, so best fit can try
 * many sizes without parsing again. Measure adds up the lines and counts those kept, and Layout
 * places their glyphs from the top down, with y growing upward. Lines are half-open ranges of
 * logical item indexes, which turn into visual order just before the glyphs are placed.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Bidi.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace TextLayout {
namespace {

// Absorbs float rounding, so that text exactly as large as the box still fits: 100.005 fits in
// 100, 100.02 does not.
constexpr float kFitTolerance = 0.01f;

// These take no width and yield no glyph, yet they stay in the item list so that item indexes keep
// matching the bidi result.
bool IsInvisible(char32_t c) {
  return c == 0xFEFF || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == '\r';
}
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Drawn as nothing: spaces, and the no-break space that is not a place to break.
bool IsBlank(char32_t c) { return IsSpace(c) || c == 0x00A0; }
// The break falls after the character, so a hyphen stays on the line it ends and counts in its
// width.
bool BreaksAfter(char32_t c) { return IsSpace(c) || c == '-' || c == 0x200B; }

struct Item {
  char32_t codepoint;
  float size;  // 0: the base size
  bool hasColor;
  Color color;
  float unitAdvance;  // at an em size of 1
  float unitKern;     // before it, against the previous letter, at size 1
  bool rtl;
};

struct Paragraph {
  std::vector<Item> items;
  BidiParagraph bidi;
};

// Markup, bidi and metrics, independent of the size laid out.
std::vector<Paragraph> Prepare(std::string_view text, const TextSettings& s) {
  std::vector<StyledChar> styled = RichText::Parse(text, s.richText);
  std::vector<Paragraph> out;
  size_t begin = 0;
  // The test is <= so that empty text still gives one empty paragraph, and a final line feed opens
  // another: "a\n" yields two.
  while (begin <= styled.size()) {
    size_t end = begin;
    while (end < styled.size() && styled[end].codepoint != '\n') ++end;
    std::u32string logical;
    for (size_t i = begin; i < end; ++i) logical.push_back(styled[i].codepoint);
    Paragraph p{{}, BidiParagraph::Analyze(logical)};
    const std::u32string& shaped = p.bidi.shaped();
    for (size_t i = 0; i < shaped.size(); ++i) {
      // Style is taken by position, so this relies on shaping to keep each letter at its original
      // index.
      const StyledChar& sc = styled[begin + i];
      char32_t cp = shaped[i];
      Item item{cp, sc.size, sc.hasColor, sc.color, 0.0f, 0.0f, p.bidi.IsRightToLeftAt(static_cast<int>(i))};
      if (!IsInvisible(cp)) {
        item.unitAdvance = s.font->Advance(cp == '\t' ? U' ' : cp, 1.0f) * (cp == '\t' ? 4.0f : 1.0f);
        if (i > 0) item.unitKern = s.font->Kerning(shaped[i - 1], cp, 1.0f);
      }
      p.items.push_back(item);
    }
    out.push_back(std::move(p));
    begin = end + 1;
  }
  return out;
}

struct LineRange {
  size_t paragraph;
  int start, end;  // items [start, end), trailing spaces excluded
  float width;
  float maxSize;
};

float SizeOf(const Item& it, float base) { return it.size > 0 ? it.size : base; }
float AdvanceOf(const Item& it, float base) { return it.unitAdvance * SizeOf(it, base); }
// Kerning applies between logical neighbours running left to right.
float KernOf(const std::vector<Item>& items, int i, int start, float base) {
  // The first item of a line has no neighbour there, so the kerning stored against the letter
  // before it is dropped.
  if (i <= start || items[static_cast<size_t>(i)].rtl || items[static_cast<size_t>(i - 1)].rtl) return 0.0f;
  const Item& it = items[static_cast<size_t>(i)];
  if (SizeOf(it, base) != SizeOf(items[static_cast<size_t>(i - 1)], base)) return 0.0f;
  return it.unitKern * SizeOf(it, base);
}

float RangeWidth(const std::vector<Item>& items, int start, int end, float base) {
  float w = 0.0f;
  for (int i = start; i < end; ++i) w += AdvanceOf(items[static_cast<size_t>(i)], base) + KernOf(items, i, start, base);
  return w;
}

void EmitLine(std::vector<LineRange>& lines, size_t para, const std::vector<Item>& items, int start, int end,
              float base) {
  int trimmed = end;
  while (trimmed > start && IsSpace(items[static_cast<size_t>(trimmed - 1)].codepoint)) --trimmed;
  float maxSize = 0.0f;
  // This runs to end, not to trimmed, so a large trailing space still raises the line's height.
  for (int i = start; i < end; ++i) maxSize = std::max(maxSize, SizeOf(items[static_cast<size_t>(i)], base));
  // An empty line has no items to measure and takes the height of the base size.
  if (maxSize == 0.0f) maxSize = base;
  lines.push_back({para, start, trimmed, RangeWidth(items, start, trimmed, base), maxSize});
}

std::vector<LineRange> BreakLines(const std::vector<Paragraph>& paras, float base, bool wrap, float maxWidth) {
  std::vector<LineRange> lines;
  for (size_t p = 0; p < paras.size(); ++p) {
    const auto& items = paras[p].items;
    int n = static_cast<int>(items.size());
    int start = 0, lastBreak = -1;
    float width = 0.0f;
    int i = 0;
    while (i < n) {
      const Item& it = items[static_cast<size_t>(i)];
      float step = AdvanceOf(it, base) + KernOf(items, i, start, base);
      // Spaces may run past the edge, as EmitLine trims them. The i > start test lets an item
      // wider than the whole line stand alone; without it the loop would cut at the same place
      // forever.
      if (wrap && i > start && !IsSpace(it.codepoint) && width + step > maxWidth + kFitTolerance) {
        // With letters and spaces 1 wide and a limit of 5, "aaa bbb" overflows at index 5;
        // lastBreak is 4, so the first line is "aaa" and the next starts at index 4. Without a
        // break since start, the word itself is cut at i.
        int cut = lastBreak > start ? lastBreak : i;
        EmitLine(lines, p, items, start, cut, base);
        start = cut;
        lastBreak = -1;
        // Items between the cut and i move to the new line and are measured afresh, since the
        // first of them loses its kerning. Item i is then tested again.
        width = RangeWidth(items, start, i, base);
        continue;
      }
      width += step;
      if (BreaksAfter(it.codepoint)) lastBreak = i + 1;
      ++i;
    }
    EmitLine(lines, p, items, start, n, base);
  }
  return lines;
}

struct Measured {
  std::vector<LineRange> lines;
  float width = 0.0f, height = 0.0f;
  size_t kept = 0;
};

// Lines from the first one that does not fit onward stay in the list but not in kept, width or
// height; Layout detects truncation by comparing kept with the list's size.
Measured Measure(const std::vector<Paragraph>& paras, const TextSettings& s, float base, bool wrap, bool truncate) {
  Measured m;
  m.lines = BreakLines(paras, base, wrap, s.rect.width);
  for (const auto& l : m.lines) {
    float h = s.font->LineHeight(l.maxSize) * s.lineSpacing;
    if (truncate && m.height + h > s.rect.height + kFitTolerance) break;
    m.height += h;
    m.width = std::max(m.width, l.width);
    ++m.kept;
  }
  return m;
}

}  // namespace

TextLayoutResult Layout(std::string_view text, const TextSettings& s) {
  TextLayoutResult result;
  if (!s.font) return result;
  std::vector<Paragraph> paras = Prepare(text, s);
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
  float base = s.fontSize;
  if (s.bestFit) {
    // If no size fits, best stays at the minimum. For limits 10 and 40 the first try is 25; if it
    // fits, the search goes on in 26 to 40, otherwise in 10 to 24.
    int lo = std::max(1, s.bestFitMinSize), hi = std::max(lo, s.bestFitMaxSize), best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      // Truncation is off here, because dropped lines would make any size seem to fit. Items with
      // their own size keep it at each try.
      Measured m = Measure(paras, s, static_cast<float>(mid), wrap, false);
      bool fits = m.height <= s.rect.height + kFitTolerance && (wrap || m.width <= s.rect.width + kFitTolerance);
      if (fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    base = static_cast<float>(best);
  }
  result.fontSize = base;
  Measured m = Measure(paras, s, base, wrap, truncate);
  result.truncated = m.kept < m.lines.size();
  result.size = {m.width, m.height};
  float ax = TextAnchorX(s.alignment), ay = TextAnchorYFromTop(s.alignment);
  // The spare height is shared out by ay: with 100 of box, 40 of text and ay 0.5, the text starts
  // 30 below the top edge.
  float top = s.rect.yMax() - (s.rect.height - m.height) * ay;
  for (size_t li = 0; li < m.kept; ++li) {
    const LineRange& l = m.lines[li];
    const Paragraph& para = paras[l.paragraph];
    TextLine line;
    line.top = top;
    line.height = s.font->LineHeight(l.maxSize) * s.lineSpacing;
    line.width = l.width;
    line.x = s.rect.xMin() + (s.rect.width - l.width) * ax;
    float baseline = top - s.font->Ascent(l.maxSize);
    float x = line.x;
    // No index equals -2 + 1, so the first glyph gets no kerning. Later ones get it just where
    // visual neighbours are also logical neighbours.
    int previous = -2;
    for (int index : para.bidi.VisualOrder(l.start, l.end - l.start)) {
      const Item& it = para.items[static_cast<size_t>(index)];
      if (index == previous + 1) x += KernOf(para.items, index, l.start, base);
      previous = index;
      if (!IsInvisible(it.codepoint) && !IsBlank(it.codepoint)) {
        Color c = s.color;
        // A tagged colour replaces the label's, but its alpha is multiplied by the label's (0.5
        // and 0.5 give 0.25), so fading the label fades tagged text too.
        if (it.hasColor) c = Color(it.color.r, it.color.g, it.color.b, it.color.a * s.color.a);
        result.glyphs.push_back({it.codepoint, {x, baseline}, SizeOf(it, base), c, static_cast<int>(li)});
      }
      x += AdvanceOf(it, base);
    }
    result.lines.push_back(line);
    top -= line.height;
  }
  return result;
}

// Measured at fontSize even when best fit is on.
float PreferredWidth(std::string_view text, const TextSettings& s) {
  if (!s.font) return 0.0f;
  return Measure(Prepare(text, s), s, s.fontSize, false, false).width;
}

float PreferredHeight(std::string_view text, const TextSettings& s) {
  if (!s.font) return 0.0f;
  return Measure(Prepare(text, s), s, s.fontSize, s.horizontalOverflow == HorizontalWrapMode::Wrap, false).height;
}

}  // namespace TextLayout
