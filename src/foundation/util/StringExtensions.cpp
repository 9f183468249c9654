/*
 * Changes the case of UTF-8 texts, compares them and wraps them into lines. Case work passes
 * through ICU's UTF-16 strings and back, while wrapping and replacing stay in UTF-8. Changing case
 * reads ICU's default locale at each call, so a new culture takes effect at once; the comparisons
 * fold case and do not depend on it.
 */
#include "foundation/util/StringExtensions.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace StringExtensions {

namespace {

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Characters as the player sees them counted: code points, not bytes.
int Length(std::string_view text) { return static_cast<int>(Utf8::CodepointCount(text)); }

// Folding can change the length, so "Straße" and "STRASSE" both become "strasse" and compare
// equal.
std::string Folded(std::string_view text) { return ToUtf8(FromUtf8(text).foldCase()); }

// Keeps empty parts: "a  b" with two spaces gives "a", "" and "b", which lets the word wrap
// reproduce runs of spaces.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// `from` must not be empty, or the search would find it at the same place forever.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string CurrentCulture() { return icu::Locale::getDefault().getName(); }

// Sets the default locale of ICU for the whole process, not just for this namespace.
void SetCurrentCulture(const std::string& localeName) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::createCanonical(localeName.c_str()), status);
}

std::string ToCase(std::string_view text, StringCase stringCase) {
  switch (stringCase) {
    case StringCase::Lower: return ToUtf8(FromUtf8(text).toLower(icu::Locale::getDefault()));
    case StringCase::Upper: return ToUtf8(FromUtf8(text).toUpper(icu::Locale::getDefault()));
    default: return std::string(text);
  }
}

std::string ToTitleCase(std::string_view text) {
  if (text.empty()) return {};
  icu::UnicodeString u = FromUtf8(text);
  // A character beyond U+FFFF takes two UTF-16 units; cutting after one would split it.
  // Upper-casing may also lengthen it: "ßa" gives "SSa".
  int32_t firstLength = U16_LENGTH(u.char32At(0));
  icu::UnicodeString first = u.tempSubString(0, firstLength);
  first.toUpper(icu::Locale::getDefault());
  return ToUtf8(first) + ToUtf8(u.tempSubString(firstLength));
}

std::string ToNonBreakingSpace(std::string_view text) { return ReplaceAll(text, " ", "\u00A0"); }

std::string SplitOnSpaces(std::string_view text, int maxCharactersPerLine) {
  const std::string nl = "\n";
  // A space after each line break makes the break end its word: "ab\ncd" is split into "ab\n" and
  // "cd".
  const std::string spaced = ReplaceAll(text, nl, nl + " ");
  std::string result, line;
  // The line already holds the space after its last word, but the space to follow the new word is
  // not counted: at limit 5, "ab " and "cd" still fit.
  auto tooLong = [&](const std::string& part) { return Length(line) + Length(part) > maxCharactersPerLine; };
  for (const std::string& word : SplitAt(spaced, ' ')) {
    if (word == nl) {
      result += line + nl;
      line.clear();
    } else if (word.find(nl) != std::string::npos) {
      for (const std::string& part : SplitAt(ReplaceAll(word, nl, " "), ' ')) {
        // The empty part stands where the line break was, so "ab\n" adds "ab " to the line and
        // then ends it.
        if (part.empty()) {
          result += line + nl;
          line.clear();
        } else if (tooLong(part)) {
          result += line + nl;
          line = part + " ";
        } else {
          line += part + " ";
        }
      }
    } else if (tooLong(word) && !line.empty()) {
      result += line + nl;
      line = word + " ";
    } else {
      line += word + " ";
    }
  }
  return result + line;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return Folded(text).find(Folded(part)) != std::string::npos;
}

}  // namespace StringExtensions
