#pragma once
// Operations on texts (UTF-8): composite formatting, culture-aware case,
// non-breaking spaces and word wrap.
#include <string>
#include <string_view>

#include "engine/reflect/EnumInfo.h"
#include "engine/text/Format.h"

REFLECT_ENUM(StringCase, int, Lower = -1, Default = 0, Upper = 1)

namespace StringExtensions {

// "{0}", "{1:00}", ... as the engine formats them; an empty text stays empty.
template <class... A>
std::string Format(std::string_view text, A&&... args) {
  if (text.empty()) return {};
  return ::Format(text, std::forward<A>(args)...);
}

// The case functions follow the current culture: the platform's unless a
// culture (an ICU locale name such as "tr-TR") has been set.
std::string CurrentCulture();
void SetCurrentCulture(const std::string& localeName);

// Lower and Upper change the case; Default and other numbers keep it.
std::string ToCase(std::string_view text, StringCase stringCase);
// The first character upper-cased, the rest unchanged.
std::string ToTitleCase(std::string_view text);
// Every U+0020 becomes U+00A0.
std::string ToNonBreakingSpace(std::string_view text);
// Word wrap at maxCharactersPerLine characters. Each line keeps the space
// after its last word, existing line breaks stay, and a word longer than
// the limit stands alone on its line.
std::string SplitOnSpaces(std::string_view text, int maxCharactersPerLine);

// Case-insensitive by the invariant culture (full case folding).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

}  // namespace StringExtensions
