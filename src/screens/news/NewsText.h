#pragma once
// The text work the news screens share: reading a localized text line by
// line, and filling a localized text with numbers where the translator's
// text may not be a valid format (then the text is shown as it stands and
// the key is named in the log, rather than the broadcast stopping).
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Format.h"

namespace NewsText {

// The lines of a text, ended by CR LF, LF or CR; an ending at the very end
// starts no further line, and an empty text has none.
std::vector<std::string> ReadLines(std::string_view text);

// `text` (the text of `key`) formatted with the arguments, or `text` itself
// with an error naming the key when it is no valid format for them.
std::string FormatReported(std::string_view key, const std::string& text, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view key, const std::string& text, A&&... args) {
  return FormatReported(key, text, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

}  // namespace NewsText
