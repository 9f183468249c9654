#pragma once
// Text shaping for the views: headings that never break between words and
// read in capitals, the star score text, and camel-case splitting.
#include <string>
#include <string_view>

#include "engine/reflect/EnumInfo.h"
#include "foundation/util/StringExtensions.h"

namespace StringHelpers {

REFLECT_FLAGS(FormattingOptions, int, None = 0, NonBreakingSpace = 1)

// An empty text comes back unchanged; otherwise non-breaking spaces first
// (when asked), then the case.
std::string Format(std::string_view text, FormattingOptions options, StringCase stringCase);
// score filled stars, then 3 - score empty ones, as localized.
std::string GetScoreString(int score);
// "HTMLParserX" -> "HTML Parser X": a space before each capital that
// follows a small letter, and before the last capital of a run that is
// followed by a small letter.
std::string SplitCamelCase(std::string_view text);

}  // namespace StringHelpers
