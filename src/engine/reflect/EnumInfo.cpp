/*
 * Turns the text of an enumerator list into names and numbers at run time. ParseEnumDescription
 * splits the list at commas and keeps the value the next unnumbered member will get; ParseValue
 * splits an explicit value at | and has ParseTerm resolve the operands. Names used in a value are
 * looked up among the members already read, so the list has to be walked in declaration order.
 */
#include "engine/reflect/EnumInfo.h"

#include <cctype>
#include <stdexcept>

namespace Reflect {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int64_t ParseTerm(std::string_view term, const std::vector<EnumDescriptionData::Member>& known,
                  std::string_view enumName) {
  term = Trim(term);
  while (term.size() >= 2 && term.front() == '(' && term.back() == ')') term = Trim(term.substr(1, term.size() - 2));
  // The shift is split off before signs and digits are looked at: "1 << 3" recurses on "1 " and "
  // 3", which gives 8.
  size_t shift = term.find("<<");
  if (shift != std::string_view::npos)
    return ParseTerm(term.substr(0, shift), known, enumName) << ParseTerm(term.substr(shift + 2), known, enumName);
  if (term.empty()) throw std::logic_error("empty value in enumeration " + std::string(enumName));
  bool negative = false;
  if (term.front() == '-') {
    negative = true;
    term = Trim(term.substr(1));
  }
  if (std::isdigit(static_cast<unsigned char>(term.front()))) {
    std::string text(term);
    // The suffix goes first, or the check that the whole text was consumed would reject it: 8u is
    // read as 8, and 0x10UL as 16 because base 0 accepts the hex prefix.
    while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
      text.pop_back();
    size_t used = 0;
    int64_t v = static_cast<int64_t>(std::stoull(text, &used, 0));
    if (used != text.size())
      throw std::logic_error("cannot read value '" + text + "' in enumeration " + std::string(enumName));
    return negative ? -v : v;
  }
  for (const auto& m : known)
    if (m.name == term) return negative ? -m.value : m.value;
  throw std::logic_error("cannot read value '" + std::string(term) + "' in enumeration " + std::string(enumName));
}

int64_t ParseValue(std::string_view expr, const std::vector<EnumDescriptionData::Member>& known,
                   std::string_view enumName) {
  int64_t v = 0;
  size_t start = 0;
  bool first = true;
  while (start <= expr.size()) {
    size_t bar = expr.find('|', start);
    std::string_view term = expr.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    int64_t t = ParseTerm(term, known, enumName);
    v = first ? t : (v | t);
    first = false;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return v;
}

}  // namespace

EnumDescriptionData ParseEnumDescription(std::string_view name, std::string_view members, bool isFlags) {
  EnumDescriptionData d;
  d.name = std::string(name);
  d.fullName = d.name;
  d.isFlags = isFlags;
  int64_t next = 0;
  size_t start = 0;
  while (start < members.size()) {
    size_t comma = members.find(',', start);
    std::string_view item =
        Trim(members.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // Moved on before the empty check, so a trailing comma is skipped instead of looping on the
    // same item.
    start = comma == std::string_view::npos ? members.size() : comma + 1;
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string memberName(Trim(item.substr(0, eq)));
    int64_t value = eq == std::string_view::npos ? next : ParseValue(item.substr(eq + 1), d.members, name);
    d.members.push_back({memberName, value});
    // Follows explicit values too: "A = 4, B" gives B the value 5.
    next = value + 1;
  }
  return d;
}

}  // namespace Reflect
