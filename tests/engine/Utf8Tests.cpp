/*
 * Checks decoding, encoding and counting of UTF-8, and which byte sequences count as valid.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8, DecodesAndEncodesCodePoints) {
  // One character each of one, two, three and four bytes: ten bytes, four code points.
  const std::string text = "a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(Utf8::Decode(text), U"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
  EXPECT_EQ(Utf8::CodepointCount(text), 4u);
  // The literal is split because "b" would otherwise be read as another hex digit. The cut-off
  // pair E2 82 gives two replacement characters, one for each byte.
  EXPECT_EQ(Utf8::Decode("a\xff"
                         "b\xe2\x82"),
            U"a\uFFFDb\uFFFD\uFFFD");  // stray and cut-off bytes
}

TEST(Utf8, ValidityRefusesMalformedForms) {
  // The surrogate case spells U+D800 and the next one U+110000, one past the last code point.
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  } cases[] = {
      {"plain", "abc", true},
      {"empty", "", true},
      {"four bytes", "\xf0\x9f\x98\x80", true},
      {"overlong", "\xc0\x80", false},
      {"overlong three bytes", "\xe0\x80\x80", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false},
      {"cut off", "\xe2\x82", false},
      {"lone continuation", "\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8::IsValid(c.text), c.valid) << c.what;
}

}  // namespace
