#pragma once
// UTF-8 text: code points and back, and the well-formed form the JSON and
// XML writers and the save store demand.
#include <string>
#include <string_view>

namespace Utf8 {
// Malformed bytes read as U+FFFD.
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codepoint);
std::string Encode(std::u32string_view codepoints);
size_t CodepointCount(std::string_view text);
// No overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValid(std::string_view text);
}  // namespace Utf8
