/*
 * Splits text into lines and passes formatting on to Localization, keeping no state between calls.
 */
#include "screens/news/NewsText.h"

#include "foundation/util/Localization.h"

namespace NewsText {

std::vector<std::string> ReadLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // In "a\r\nb" the break is at 1 and the next line starts at 3; "a\n\nb" yields an empty middle
    // line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string FormatReported(std::string_view key, const std::string& text, const std::vector<FormatArg>& args) {
  return Localization::FormatReported(key, text, args);
}

}  // namespace NewsText
