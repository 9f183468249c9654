/*
 * Works byte by byte, so a character of several bytes yields one %XX group for each: the bytes C3
 * A9 become %C3%A9.
 */
#include "engine/text/UrlEscape.h"

namespace {
bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}
}  // namespace

std::string EscapeUrlFormValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up index kHex with 8 to 15 and not a negative number.
    auto c = static_cast<unsigned char>(ch);
    if (KeptAsIs(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
