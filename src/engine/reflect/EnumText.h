#pragma once
// Enumeration values as text and back. Every reader and writer of
// enumerations (authored JSON, XML records, boxed values, member names) goes
// through these two functions; they differ only in the separator between the
// members of a flag set.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Reflect {

struct EnumMember {
  std::string name;
  int64_t value;
};

// The member's name when `value` is one; for a flag set, the names of the
// members that make it up (taken in declaration order) joined by
// `separator`; otherwise the number.
std::string EnumToText(std::span<const EnumMember> members, bool isFlags, int64_t value, std::string_view separator);

struct EnumTextOptions {
  bool ignoreCase = false;
  bool numbers = false;  // a part may be a whole number instead of a name
};

struct EnumTextRead {
  enum class Fault { None, Empty, UnknownPart, NotFlags };
  int64_t value = 0;
  Fault fault = Fault::None;
  std::string_view part;  // the part that is no member, for UnknownPart
  explicit operator bool() const { return fault == Fault::None; }
};

// Reads member names joined by `separator`, the parts or-ed together. White
// space around a part is ignored; a separator that is only white space
// stands for any run of it. More than one part needs a flag set.
EnumTextRead EnumFromText(std::span<const EnumMember> members, bool isFlags, std::string_view text,
                          std::string_view separator, EnumTextOptions options = {});

}  // namespace Reflect
