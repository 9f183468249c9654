#pragma once
// UTF-8 to code points and back. Malformed bytes read as U+FFFD.
#include <string>
#include <string_view>

namespace Utf8 {
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codepoint);
std::string Encode(std::u32string_view codepoints);
size_t CodepointCount(std::string_view text);
}  // namespace Utf8
