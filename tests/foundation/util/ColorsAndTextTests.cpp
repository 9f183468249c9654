/*
 * Checks the named colour table, colour parsing and blending, culture-dependent text case,
 * formatting, word wrapping and the lookup of localized terms. Most tests call a helper and
 * compare the result with a fixed value. The localization fixture points the application at a
 * folder of its own, writes small JSON tables there and lets the lookups read them. Culture,
 * language and data path outlive a test, so the code that changes them puts them back, in a
 * destructor or in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "foundation/util/Colors.h"
#include "foundation/util/Localization.h"
#include "foundation/util/OperationErrors.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/util/StringHelpers.h"

namespace {
// Held as a string because U+00A0 takes two bytes in UTF-8.
const std::string kNbsp = "\u00A0";

void ExpectColorNear(const Color& a, const Color& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.r, b.r, tolerance);
  EXPECT_NEAR(a.g, b.g, tolerance);
  EXPECT_NEAR(a.b, b.b, tolerance);
  EXPECT_NEAR(a.a, b.a, tolerance);
}

// Restores the culture the case functions follow.
struct CultureScope {
  // The initializer runs before the constructor body, so this holds the culture from before the
  // switch.
  std::string saved = StringExtensions::CurrentCulture();
  explicit CultureScope(const std::string& culture) { StringExtensions::SetCurrentCulture(culture); }
  ~CultureScope() { StringExtensions::SetCurrentCulture(saved); }
};
}  // namespace

TEST(Colors, NamedTable) {
  EXPECT_EQ(Colors::All().size(), 147u);
  EXPECT_EQ(Colors::All().front().name, "AliceBlue");
  EXPECT_EQ(Colors::All().back().name, "OffBlack");
  // Components are clamped to 0..255 before scaling: 300 reads as 255 and gives 1, and -5 reads as
  // 0.
  EXPECT_EQ(Colors::NewColor(300, -5, 128, 255), Color(1, 0, 128 * 0.003921569f, 1));
  EXPECT_EQ(Colors::Transparent, Colors::TransparentBlack);
  EXPECT_EQ(Colors::TransparentBlack, Color(0, 0, 0, 0));
  EXPECT_EQ(Colors::TransparentWhite, Colors::NewColor(255, 255, 255, 0));
  EXPECT_EQ(Colors::DarkSeaGreen, Colors::NewColor(143, 188, 139, 255));
  EXPECT_EQ(Colors::Gray, Colors::NewColor(128, 128, 128, 255));
  EXPECT_EQ(Colors::DamagedBrown, Color(0.764f, 0.44f, 0.44f, 1));
}

TEST(Colors, HtmlParsing) {
  EXPECT_EQ(Colors::NewColor("#ff8000"), Colors::NewColor(255, 128, 0, 255));
  // In the short form each digit is doubled: F is FF (255), 8 is 88 (136) and C is CC (204).
  EXPECT_EQ(Colors::NewColor("#F80C"), Colors::NewColor(255, 136, 0, 204));
  EXPECT_EQ(Colors::NewColor("#00000080"), Colors::NewColor(0, 0, 0, 128));
  EXPECT_EQ(Colors::NewColor("cornflowerblue"), Colors::CornflowerBlue);
  // These fail in turn for being empty, for their length, for digits that are not hex, for an
  // unknown name and for hex without the leading '#'.
  for (const char* bad : {"", "#12", "#gg0000", "notacolour", "ff0000"})
    EXPECT_THROW(Colors::NewColor(bad), FormatError) << bad;
}

TEST(Colors, Blends) {
  Color red(1, 0, 0, 1), magenta(1, 0, 1, 1);
  // Red has hue 0 and magenta 300 degrees. The short way is 60 degrees back through 360, so
  // halfway is 330; a plain average would give 150.
  Color mid = Colors::LerpHSV(red, magenta, 0.5f);
  float h, s, v;
  Color::RGBToHSV(mid, h, s, v);
  EXPECT_NEAR(h * 360.0f, 330.0f, 0.5f) << "the hue takes the shorter way";
  ExpectColorNear(Colors::LerpHSV(red, magenta, 1.0f), magenta);

  Color dark(0.1f, 0.1f, 0.1f, 0), light(0.9f, 0.5f, 0.1f, 1);
  Color lum = Colors::LerpLuminosity(dark, light, 0.5f);
  EXPECT_NEAR(lum.grayscale(), 0.5f * (dark.grayscale() + light.grayscale()), 1e-5f);
  EXPECT_FLOAT_EQ(lum.a, 0.5f);

  // White and black have no hue of their own, so they check that the conversion to LCH and back
  // still returns the end colours.
  for (Color c : {Colors::CornflowerBlue, Colors::Gold, Colors::White, Colors::Black}) {
    ExpectColorNear(Colors::LerpLCH(c, Colors::Crimson, 0), c);
    ExpectColorNear(Colors::LerpLCH(Colors::Crimson, c, 1), c);
  }
  // Both ends are neutral, so the midpoint must be too: an undefined hue must not leave a tint.
  Color grey = Colors::LerpLCH(Colors::Black, Colors::White, 0.5f);
  EXPECT_NEAR(grey.r, grey.g, 1e-3f);
  EXPECT_NEAR(grey.g, grey.b, 1e-3f);
  EXPECT_GT(grey.r, 0.4f) << "perceptual middle grey is lighter than half";
}

TEST(StringExtensions, CaseFollowsTheCulture) {
  // One letter becomes two here, so the result can have more characters than the input.
  EXPECT_EQ(StringExtensions::ToCase("straße", StringCase::Upper), "STRASSE");
  EXPECT_EQ(StringExtensions::ToCase("ÉCOLE", StringCase::Lower), "école");
  // A value outside the enum leaves the text as it is.
  EXPECT_EQ(StringExtensions::ToCase("MiXed", static_cast<StringCase>(5)), "MiXed");
  // Only the first letter of the text is raised, even when it is not ASCII; the second word stays
  // small.
  EXPECT_EQ(StringExtensions::ToTitleCase("élan vital"), "Élan vital");
  EXPECT_EQ(StringExtensions::ToTitleCase(""), "");
  // Comes last so that the checks above run under the previous culture. Turkish raises i to a
  // dotted capital.
  CultureScope turkish("tr_TR");
  EXPECT_EQ(StringExtensions::ToCase("istanbul", StringCase::Upper), "İSTANBUL");
}

TEST(StringExtensions, FormattingAndSpaces) {
  EXPECT_EQ(StringExtensions::Format("", 1), "");
  // The inner call rounds 42.6 to 43 and pads it to five digits; the outer one inserts that as
  // plain text.
  EXPECT_EQ(StringExtensions::Format("Pop: {0}", StringExtensions::Format("{0:00000}", 42.6f)), "Pop: 00043");
  EXPECT_EQ(StringExtensions::Format("{0:00}|{1:D2}:{2:D2}", 7, 3, 5), "07|03:05");
  // Each space is replaced by itself, so a run of two stays two.
  EXPECT_EQ(StringExtensions::ToNonBreakingSpace("a b  c"), "a" + kNbsp + "b" + kNbsp + kNbsp + "c");
  EXPECT_EQ(StringHelpers::Format("", StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper), "");
  EXPECT_EQ(StringHelpers::Format("big news", StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper),
            "BIG" + kNbsp + "NEWS");
  EXPECT_EQ(StringHelpers::Format("big news", StringHelpers::FormattingOptions::None, StringCase::Default), "big news");
}

TEST(StringExtensions, WordWrap) {
  struct Case {
    const char* text;
    int max;
    const char* expected;
  };
  // Every word is followed by a space that does not count towards the limit: "one two" is exactly
  // 7 and fits. A word longer than the limit stays whole on a line of its own. A newline in the
  // text restarts the count, so "b c" still fits in 3, and an empty line is kept.
  for (Case c : {Case{"one two six", 7, "one two \nsix "}, Case{"abc", 10, "abc "},
                 Case{"tiny enormousword x", 5, "tiny \nenormousword \nx "}, Case{"a\nb c", 3, "a \nb c "},
                 Case{"ab\n\ncd", 10, "ab \n\ncd "}})
    EXPECT_EQ(StringExtensions::SplitOnSpaces(c.text, c.max), c.expected) << c.text;
}

TEST(StringHelpers, SplitCamelCase) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // In a run of capitals the break falls before the last one when a small letter follows, hence
  // "HTML Parser". A digit starts a new word, and accented capitals count as capitals.
  for (Case c : {Case{"DisasterType", "Disaster Type"}, Case{"HTMLParser", "HTML Parser"},
                 Case{"MassPlantTrees", "Mass Plant Trees"}, Case{"lowercase", "lowercase"},
                 Case{"UnlockedDay1", "Unlocked Day 1"}, Case{"ÉcoleNormale", "École Normale"}})
    EXPECT_EQ(StringHelpers::SplitCamelCase(c.text), c.expected) << c.text;
}

class LocalizationTest : public ::testing::Test {
 protected:
  // Path and language are saved before either can change. The process id in the folder name keeps
  // test processes running at once out of each other's tables.
  void SetUp() override {
    savedData = Application::dataPath();
    savedLanguage = Localization::CurrentLanguage();
    root = std::filesystem::temp_directory_path() / ("localization_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "localization");
    Application::SetDataPath(root);
    Localization::Reload();
  }
  // The data path goes back first, so that the final reload works on the original tables, not on
  // the folder about to be removed.
  void TearDown() override {
    Application::SetDataPath(savedData);
    Localization::SetCurrentLanguage(savedLanguage);
    Localization::Reload();
    std::filesystem::remove_all(root);
  }
  // Replaces the table if it exists. The temporary stream closes at the end of the statement, so
  // the file is complete before the next lookup.
  void Write(const std::string& language, const std::string& json) {
    std::ofstream(root / "localization" / (language + ".json")) << json;
  }

  std::filesystem::path savedData, root;
  std::string savedLanguage;
  LogCapture log;
};

TEST_F(LocalizationTest, LooksKeysUpInTheCurrentLanguage) {
  Write("en",
        R"({"Resources/StarFilled": "*", "Resources/StarEmpty": "o", "ExplainableFeature/Defenses": "Defenses"})");
  Write("fr", R"({"Resources/StarFilled": "+"})");
  // Starts non-empty to show that a failed lookup clears the output.
  std::string value = "stale";
  EXPECT_FALSE(Localization::TryGet("", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(Localization::Get(""), "");
  EXPECT_FALSE(Localization::TryGet("Missing/Key", value));
  // The key itself is a pattern: the argument fills {0} before the lookup.
  EXPECT_EQ(Localization::Get("ExplainableFeature/{0}", "Defenses"), "Defenses");

  // Scores are padded with empty stars up to three; a higher score such as 5 gets only filled
  // ones.
  EXPECT_EQ(StringHelpers::GetScoreString(0), "ooo");
  EXPECT_EQ(StringHelpers::GetScoreString(2), "**o");
  EXPECT_EQ(StringHelpers::GetScoreString(5), "*****");

  EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "fr"}));
  Localization::SetCurrentLanguage("fr");
  EXPECT_EQ(StringHelpers::GetScoreString(2), "++o") << "a term the translation lacks is the English one";
  Write("fr", R"({"Resources/StarFilled": "+", "Resources/StarEmpty": "-"})");
  Localization::Reload();
  EXPECT_EQ(StringHelpers::GetScoreString(2), "++-");
  EXPECT_FALSE(Localization::TryGet("Missing/Key", value)) << "in neither table";
}

TEST_F(LocalizationTest, ChangingTheLanguageNotifiesOnceAndOnlyForAKnownTable) {
  Write("en", "{}");
  Write("de", "{}");
  // Sets a known starting language before the listener is added, so this change is not counted.
  Localization::SetCurrentLanguage("en");
  int heard = 0;
  const EventToken token = Localization::OnLanguageChanged().Add([&heard] { ++heard; });
  Localization::SetCurrentLanguage("en");
  EXPECT_EQ(heard, 0) << "the same language again changes nothing";
  Localization::SetCurrentLanguage("de");
  EXPECT_EQ(heard, 1);
  // The listener refers to a local variable and must be gone before the test returns.
  Localization::OnLanguageChanged().Remove(token);
  EXPECT_TRUE(Localization::HasLanguage("de"));
  EXPECT_FALSE(Localization::HasLanguage("fr"));
  EXPECT_FALSE(Localization::HasLanguage(""));
}

TEST_F(LocalizationTest, AnUnreadableTableLogsAndGivesNoText) {
  Write("en", "{ not json");
  // A malformed table is reported through the log, while the lookup itself returns empty text and
  // does not throw.
  EXPECT_EQ(Localization::Get("Resources/StarFilled"), "");
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().level, LogLevel::Error);
}

// Uses no fixture, so the terms come from the application's own data path. It relies on the
// fixture's TearDown having restored that path.
TEST(Localization, ShipsTheStarTerms) {
  Localization::Reload();
  EXPECT_EQ(StringHelpers::GetScoreString(1), "★☆☆");
}
