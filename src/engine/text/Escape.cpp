/*
 * Passes printable ASCII through, copies a high byte's whole sequence when SequenceAt finds it
 * well formed, and spells out whatever is left one byte at a time, so a broken sequence costs only
 * its first byte before the scan tries again.
 */
#include "engine/text/Escape.h"

#include "engine/text/Utf8.h"

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes that
// starts at text[i], or 0.
size_t SequenceAt(std::string_view text, size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() - i < length) return 0;
  return Utf8::IsValid(text.substr(i, length)) ? length : 0;
}

}  // namespace

std::string EscapeForMessage(std::string_view text, size_t maxBytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
  for (size_t i = 0; i < text.size();) {
    // Tested between whole units, so no escape or UTF-8 sequence is cut in half; the last unit, at
    // most four bytes, may run up to three past maxBytes before the dots.
    if (out.size() >= maxBytes) {
      out += "...";
      break;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (size_t n = SequenceAt(text, i)) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++i;
  }
  return out;
}
