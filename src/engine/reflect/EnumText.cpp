/*
 * Converts between enumeration numbers and member names, with flag sets written as several names
 * around a separator. Writing tries one exact member first, then takes the value apart bit by bit,
 * and falls back to the number. Reading cuts the text into parts, looks them up and ors their
 * values together, stopping at the first part it cannot resolve.
 */
#include "engine/reflect/EnumText.h"

#include <charconv>

#include "engine/reflect/TypeInfo.h"

namespace Reflect {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars does not accept a leading plus, so it is removed first. The whole part must be
// consumed: "+5" gives 5, while "5x" fails.
bool ReadNumber(std::string_view s, int64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string EnumToText(std::span<const EnumMember> members, bool isFlags, int64_t value, std::string_view separator) {
  for (const EnumMember& m : members)
    if (m.value == value) return m.name;
  if (isFlags && value != 0) {
    std::string out;
    int64_t left = value;
    for (const EnumMember& m : members) {
      // A zero member would match whatever is left, so it is skipped. With A = 1 and B = 2, the
      // value 3 gives A and B; 5 leaves 4 unexplained and comes out as "5".
      if (m.value == 0 || (m.value & left) != m.value) continue;
      if (!out.empty()) out += separator;
      out += m.name;
      left &= ~m.value;
    }
    if (left == 0) return out;
  }
  return std::to_string(value);
}

EnumTextRead EnumFromText(std::span<const EnumMember> members, bool isFlags, std::string_view text,
                          std::string_view separator, EnumTextOptions options) {
  EnumTextRead read;
  int parts = 0;
  auto take = [&](std::string_view part) {
    part = TrimBlanks(part);
    ++parts;
    for (const EnumMember& m : members) {
      if (options.ignoreCase ? EqualsIgnoreCase(m.name, part) : m.name == part) {
        read.value |= m.value;
        return true;
      }
    }
    int64_t number = 0;
    if (options.numbers && ReadNumber(part, number)) {
      read.value |= number;
      return true;
    }
    read.fault = EnumTextRead::Fault::UnknownPart;
    // A view into the caller's text, so that text must outlive the result.
    read.part = part;
    return false;
  };
  std::string_view rest = TrimBlanks(text);
  if (rest.empty()) {
    read.fault = EnumTextRead::Fault::Empty;
    return read;
  }
  std::string_view sep = TrimBlanks(separator);
  if (sep.empty()) {
    while (!rest.empty()) {
      size_t end = 0;
      while (end < rest.size() && !IsSpace(rest[end])) ++end;
      if (!take(rest.substr(0, end))) return read;
      rest = TrimBlanks(rest.substr(end));
    }
  } else {
    for (size_t start = 0;;) {
      size_t at = rest.find(sep, start);
      // An empty part, as in "A||B", reaches take like the others and normally fails as
      // UnknownPart.
      if (!take(rest.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start))) return read;
      if (at == std::string_view::npos) break;
      start = at + sep.size();
    }
  }
  // Checked last, so an unknown name is reported in preference to NotFlags.
  if (parts > 1 && !isFlags) read.fault = EnumTextRead::Fault::NotFlags;
  return read;
}

}  // namespace Reflect
