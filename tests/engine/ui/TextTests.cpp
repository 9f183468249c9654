// Labels laid out with the real font: wrapping, alignment, truncation, best
// fit, colour and size markup, right-to-left order and Arabic shaping.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiFixture.h"

namespace {

// Checks text layout on its own first, then the label component that draws with it. The layout
// tests take settings from Box, pass them to TextLayout::Layout and inspect the lines and glyphs
// that come back, with no engine or canvas running. Visual turns the glyphs into a string in the
// order they are stored, which runs from left to right on a line, and spaces leave nothing in it.
// The last two tests use the interface fixture instead and look at the draw lists and the log.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { font = Font::Load(Font::kDefaultName); }
  // The settings hold a plain pointer to the font, which the fixture's shared pointer keeps alive
  // for the whole test.
  TextSettings Box(float width, float height, float size = 20.0f) {
    TextSettings s;
    s.font = font.get();
    s.fontSize = size;
    s.rect = Rect(0, 0, width, height);
    return s;
  }
  // A negative line collects the glyphs of the whole text.
  std::u32string Visual(const TextLayoutResult& r, int line = -1) {
    std::u32string out;
    for (const auto& g : r.glyphs)
      if (line < 0 || g.line == line) out.push_back(g.codepoint);
    return out;
  }
  std::shared_ptr<Font> font;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Joins the half-open range [from, to), so from == to gives an empty string.
std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + words[i];
  return s;
}

}  // namespace

TEST_F(TextLayoutTest, WrapsGreedilyAtSpacesWithinTheWidth) {
  const std::string text = "The quick brown fox jumps over the lazy dog and keeps running along the river";
  TextSettings s = Box(150, 1000);
  TextLayoutResult r = TextLayout::Layout(text, s);
  ASSERT_GT(r.lines.size(), 2u);
  // Every word is on one line; each line holds as many words as fit.
  std::vector<std::string> words = Words(text);
  // Runs on across the lines, so each line must begin with the word after the last one of the line
  // before.
  size_t word = 0;
  TextSettings unbounded = s;
  // With wrapping off, the preferred width is that of the joined words on a single line.
  unbounded.horizontalOverflow = HorizontalWrapMode::Overflow;
  for (size_t line = 0; line < r.lines.size(); ++line) {
    // Spaces have no glyphs, so whole words use up the count exactly: "The quick" has 8 glyphs,
    // and 8 - 3 - 5 = 0. On a line that ended inside a word the unsigned count would wrap round,
    // and the check below would find it other than zero.
    size_t letters = Visual(r, static_cast<int>(line)).size(), first = word;
    while (letters > 0 && word < words.size()) letters -= words[word++].size();
    EXPECT_EQ(letters, 0u) << "line " << line << " ends inside a word";
    EXPECT_LE(TextLayout::PreferredWidth(Join(words, first, word), unbounded), 150.0f + 0.01f);
    // The last line has no following word that could have been added to it.
    if (word < words.size()) {
      EXPECT_GT(TextLayout::PreferredWidth(Join(words, first, word + 1), unbounded), 150.0f) << "line " << line;
    }
  }
  EXPECT_EQ(word, words.size());
}

TEST_F(TextLayoutTest, AWordTooLongForALineIsBrokenInside) {
  TextLayoutResult r = TextLayout::Layout("Supercalifragilistic", Box(60, 1000));
  ASSERT_GT(r.lines.size(), 1u);
  for (const auto& line : r.lines) EXPECT_LE(line.width, 60.01f);
  // One glyph for each of the 20 letters: breaking the word loses none and adds no hyphen.
  EXPECT_EQ(r.glyphs.size(), 20u);
}

TEST_F(TextLayoutTest, NoBreakSpacesHoldHeadingsTogether) {
  // The no-break space has no glyph, so N directly follows G. A break at that space would leave
  // just the eight letters of BREAKING on the first line.
  TextLayoutResult r = TextLayout::Layout("BREAKING\u00A0NEWS TODAY", Box(150, 1000));
  // The heading breaks inside the word it cannot fit, never at the no-break space.
  EXPECT_EQ(Visual(r, 0).substr(0, 9), U"BREAKINGN");
}

TEST_F(TextLayoutTest, LinesAlignInTheBox) {
  struct Case {
    TextAnchor anchor;
    float left;  // expected left edge of the line as a share of the free space
    float top;   // expected top as a share of the free height (0 at the top)
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {TextAnchor::LowerRight, 1, 1},    {TextAnchor::UpperRight, 1, 0},
                        {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::LowerCenter, 0.5f, 1}};
  for (const Case& c : cases) {
    TextSettings s = Box(300, 200);
    s.alignment = c.anchor;
    TextLayoutResult r = TextLayout::Layout("Hello", s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NEAR(r.lines[0].x, (300 - r.lines[0].width) * c.left, 1e-3f);
    // Heights are measured upwards from the bottom of the box. For a text 24 high, the middle
    // anchor gives 200 - 176 * 0.5 = 112 and the lower one 200 - 176 = 24, which rests the line on
    // the bottom edge.
    EXPECT_NEAR(r.lines[0].top, 200 - (200 - r.size.y) * c.top, 1e-3f);
  }
}

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFitAndOverflowKeepsThem) {
  TextSettings s = Box(1000, 50);
  float line = font->LineHeight(20);
  // The expected count of two depends on the real font's metrics, so the test first makes sure
  // that two lines fit.
  ASSERT_LT(line * 2, 50.0f);
  TextLayoutResult kept = TextLayout::Layout("one\ntwo\nthree\nfour", s);
  EXPECT_EQ(kept.lines.size(), 2u);
  EXPECT_TRUE(kept.truncated);
  s.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(TextLayout::Layout("one\ntwo\nthree\nfour", s).lines.size(), 4u);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
  TextSettings s = Box(200, 60);
  s.bestFit = true;
  s.bestFitMinSize = 8;
  s.bestFitMaxSize = 60;
  const std::string text = "Strike energy full";
  TextLayoutResult r = TextLayout::Layout(text, s);
  EXPECT_FALSE(r.truncated);
  EXPECT_LE(r.size.y, 60.01f);
  TextSettings bigger = s;
  bigger.bestFit = false;
  bigger.fontSize = r.fontSize + 1;
  // Truncation would drop the lines that do not fit and so hide that the next size up is too tall.
  bigger.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_GT(TextLayout::Layout(text, bigger).size.y, 60.0f);
}

TEST_F(TextLayoutTest, ColourAndSizeMarkup) {
  TextSettings s = Box(1000, 100);
  s.color = Color(1, 1, 1, 0.5f);
  TextLayoutResult r =
      TextLayout::Layout("<color=#FF0000>ab</color>c<color=blue>d</color><size=30>E</size><b>f</b>", s);
  // The tags leave no glyphs, so the indices below count the letters alone: c is 2, d is 3, E is 4
  // and f is 5.
  ASSERT_EQ(Visual(r), U"abcdEf");
  EXPECT_EQ(r.glyphs[0].color, Color(1, 0, 0, 0.5f));  // tags keep the label's opacity
  EXPECT_EQ(r.glyphs[2].color, s.color);
  EXPECT_EQ(r.glyphs[3].color, Color(0, 0, 1, 0.5f));
  EXPECT_EQ(r.glyphs[4].size, 30.0f);
  // The size returns to the label's 20 after the closing tag, and bold does not change it.
  EXPECT_EQ(r.glyphs[5].size, 20.0f);
  // Hidden leading zeros keep their place; unknown tags are shown as written.
  TextLayoutResult zeros = TextLayout::Layout("<color=\"#0000\">000</color>42", s);
  // The three hidden zeros still produce glyphs, with an opacity of 0 from the fourth digit of the
  // colour.
  ASSERT_EQ(zeros.glyphs.size(), 5u);
  EXPECT_EQ(zeros.glyphs[0].color.a, 0.0f);
  EXPECT_EQ(zeros.glyphs[3].color, s.color);
  EXPECT_GT(zeros.glyphs[3].pen.x, zeros.glyphs[2].pen.x);
  EXPECT_EQ(Visual(TextLayout::Layout("<foo>x</color=1>", s)), U"<foo>x</color=1>");
  // With markup off, even a known tag is shown as text.
  s.richText = false;
  EXPECT_EQ(Visual(TextLayout::Layout("<b>x</b>", s)), U"<b>x</b>");
}

TEST_F(TextLayoutTest, RightToLeftScriptsRunRightToLeft) {
  TextSettings s = Box(1000, 100);
  // Hebrew alone, and inside an English sentence.
  EXPECT_EQ(Visual(TextLayout::Layout("\u05E9\u05DC\u05D5\u05DD", s)), U"\u05DD\u05D5\u05DC\u05E9");
  TextLayoutResult mixed = TextLayout::Layout("abc \u05E9\u05DC\u05D5\u05DD def", s);
  EXPECT_EQ(Visual(mixed), U"abc\u05DD\u05D5\u05DC\u05E9def");
  // The first letters are Latin, so the sentence runs left to right and the Hebrew word is
  // reversed in its place. Rising pen positions show that the glyphs are stored in the order they
  // are seen.
  for (size_t i = 1; i < mixed.glyphs.size(); ++i) EXPECT_GT(mixed.glyphs[i].pen.x, mixed.glyphs[i - 1].pen.x);
  // A right-to-left paragraph puts a trailing number on the left.
  EXPECT_EQ(Visual(TextLayout::Layout("\u05E9\u05DC\u05D5\u05DD 42", s)), U"42\u05DD\u05D5\u05DC\u05E9");
}

TEST_F(TextLayoutTest, ArabicLettersJoin) {
  TextSettings s = Box(1000, 100);
  // Seen, lam, alef, meem: lam and alef join in one ligature.
  TextLayoutResult r = TextLayout::Layout("\u0633\u0644\u0627\u0645", s);
  ASSERT_EQ(r.glyphs.size(), 3u);
  // This range is the block of Arabic presentation forms. A letter left unshaped, such as U+0633,
  // would lie below it.
  for (const auto& g : r.glyphs) {
    EXPECT_GE(g.codepoint, 0xFE70u);
    EXPECT_LE(g.codepoint, 0xFEFFu);
  }
  EXPECT_EQ(r.glyphs.back().codepoint, 0xFEB3u);  // initial seen, rightmost
}

TEST_F(UiTest, ALabelDrawsGlyphsFromTheAtlasAndReportsItsSize) {
  RectTransform* rt = Element("Label", {400, 300}, {200, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = "Hi there";
  text->fontSize = 24;
  UiDrawLists lists = ui->BuildDrawLists();
  ASSERT_EQ(lists.screen.size(), 1u);
  // All the glyphs share the atlas texture and go out in one batch.
  ASSERT_EQ(lists.screen[0].list->batches().size(), 1u);
  const DrawList2D::Batch& b = lists.screen[0].list->batches()[0];
  EXPECT_EQ(b.mode, TextureMode2D::AlphaMask);
  EXPECT_EQ(b.texture, text->LoadedFont()->atlasTexture());
  EXPECT_EQ(b.indexCount, 7u * 6u);  // seven letters, the space draws nothing
  EXPECT_GT(text->GetPreferredSize(0), 0.0f);
  // Axis 0 is the width and axis 1 the height, here that of a single line.
  EXPECT_NEAR(text->GetPreferredSize(1), text->LoadedFont()->LineHeight(24), 1e-3f);
}

TEST_F(UiTest, AMissingFontIsReportedOnceAndDrawsNothing) {
  EXPECT_THROW(Font::Load("NoSuchFont"), FontError);
  RectTransform* rt = Element("Label", {400, 300}, {200, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->font = "NoSuchFont";
  text->text = "x";
  EXPECT_TRUE(ui->BuildDrawLists().screen[0].list->empty());
  // The second build tries the same missing font again, and the log must still hold one entry.
  // That count also shows that the direct Load above throws without logging.
  EXPECT_TRUE(ui->BuildDrawLists().screen[0].list->empty());
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_NE(log->entries()[0].message.find("fonts-dejavu-core"), std::string::npos);
}
