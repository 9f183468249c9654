/*
 * Shapes texts for display: spacing and case, star scores and the splitting of camel-case names.
 * The splitter compiles its two patterns once and applies them in a fixed order to each text.
 */
#include "foundation/util/StringHelpers.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

#include "foundation/util/Localization.h"

namespace StringHelpers {

namespace {

// Both patterns treat whatever is not a small letter like a capital, digits included, so "Level2"
// becomes "Level 2".
class CamelCaseSplitter {
 public:
  CamelCaseSplitter()
      : runBeforeWord_(Compile(u"(\\P{Ll})(\\P{Ll}\\p{Ll})")), smallBeforeCapital_(Compile(u"(\\p{Ll})(\\P{Ll})")) {}

  std::string Split(std::string_view text) const {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The order matters. Run the other way, "aBc" would first become "a Bc" and then, as the space
    // is no small letter either, gain a second space.
    u = Replace(*runBeforeWord_, u);
    u = Replace(*smallBeforeCapital_, u);
    std::string out;
    u.toUTF8String(out);
    return out;
  }

 private:
  static std::unique_ptr<icu::RegexPattern> Compile(const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, parseError, status));
    if (U_FAILURE(status)) throw std::logic_error("Bad camel-case pattern");
    return p;
  }
  // Puts a space between the two captured groups of each match; if the replacement fails, the text
  // comes back unchanged.
  static icu::UnicodeString Replace(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(text, status));
    icu::UnicodeString out = m->replaceAll(icu::UnicodeString(u"$1 $2"), status);
    return U_SUCCESS(status) ? out : text;
  }

  std::unique_ptr<icu::RegexPattern> runBeforeWord_;
  std::unique_ptr<icu::RegexPattern> smallBeforeCapital_;
};

}  // namespace

std::string Format(std::string_view text, FormattingOptions options, StringCase stringCase) {
  if (text.empty()) return std::string(text);
  std::string out(text);
  if ((options & FormattingOptions::NonBreakingSpace) == FormattingOptions::NonBreakingSpace)
    out = StringExtensions::ToNonBreakingSpace(out);
  return StringExtensions::ToCase(out, stringCase);
}

// Expects a score of 0 to 3. The second loop starts where the first stops, so 2 gives two filled
// stars and one empty.
std::string GetScoreString(int score) {
  std::string out;
  for (int i = 0; i < score; ++i) out += Localization::Get("Resources/StarFilled");
  for (int i = score; i < 3; ++i) out += Localization::Get("Resources/StarEmpty");
  return out;
}

std::string SplitCamelCase(std::string_view text) {
  // Built on the first call and kept, as compiling the patterns for each text would be wasteful.
  static const CamelCaseSplitter splitter;
  return splitter.Split(text);
}

}  // namespace StringHelpers
