/*
 * Couples an enum class with a run-time table of its names and numbers by using one enumerator
 * list twice, as code and as text. The macros define the enum and a DescribeEnum overload whose
 * function-local static parses the text on the first call; EnumOf finds that overload through a
 * typed null pointer, and the name, lookup and parse templates go through EnumOf. A list the
 * parser cannot read therefore compiles, but throws when the description is first asked for.
 */
#pragma once
// Enumerations that know their members' names and numbers:
//
//   REFLECT_ENUM(DisasterType, int, None = 0, Earthquake = 1, Lightning = 2)
//   REFLECT_FLAGS(DamageType, int, None = 0, Ground = 1, Water = 2)   // adds | & ^ ~
//
// Inside a class, use REFLECT_NESTED_ENUM / REFLECT_NESTED_FLAGS. Member
// values may be integer literals, a shift (1 << 3), earlier member names and
// their | combinations; a member without a value follows the previous one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/reflect/EnumText.h"

namespace Reflect {

struct EnumDescriptionData {
  using Member = EnumMember;
  std::string name;
  std::string fullName;
  bool isFlags = false;
  std::vector<Member> members;  // declaration order
};

// Parses the text of an enumerator list; throws std::logic_error on a value
// it cannot read (a programming error caught at first use).
EnumDescriptionData ParseEnumDescription(std::string_view name, std::string_view members, bool isFlags);

// The pointer parameter is a tag that selects the overload by type and is not dereferenced.
// Argument-dependent lookup finds DescribeEnum in the enum's own namespace, or as a friend of the
// class it is nested in.
template <class E>
concept HasEnumDescription = std::is_enum_v<E> && requires(E* p) {
  { DescribeEnum(p) } -> std::convertible_to<const EnumDescriptionData&>;
};

template <class E>
requires HasEnumDescription<E>
const EnumDescriptionData& EnumOf() { return DescribeEnum(static_cast<E*>(nullptr)); }

// Name of a declared member; for an undeclared number, the number as text.
template <class E>
std::string EnumName(E value) {
  // Passing false for isFlags keeps this to single members even for a flag set: with Ground = 1
  // and Water = 2, the value 3 gives "3" unless some member is itself 3.
  return EnumToText(EnumOf<E>().members, false, static_cast<int64_t>(value), "");
}

template <class E>
bool EnumIsDefined(E value) {
  // An unsigned 64-bit value above the signed range wraps to the same negative number here as in
  // the parser's cast, so the comparison still matches.
  auto v = static_cast<int64_t>(value);
  for (const auto& m : EnumOf<E>().members)
    if (m.value == v) return true;
  return false;
}

template <class E>
std::vector<E> EnumValues() {
  std::vector<E> out;
  // Two names for one number give that number twice, in declaration order.
  for (const auto& m : EnumOf<E>().members) out.push_back(static_cast<E>(m.value));
  return out;
}

// One member by its name.
template <class E>
std::optional<E> EnumParse(std::string_view name, bool ignoreCase = false) {
  // Numbers stay switched off, so "2" is refused. With isFlags false, "Ground|Water" splits into
  // two parts and is refused as well, even for an enum declared with REFLECT_FLAGS.
  EnumTextRead read = EnumFromText(EnumOf<E>().members, false, name, "|", {.ignoreCase = ignoreCase});
  if (!read) return std::nullopt;
  return static_cast<E>(read.value);
}

}  // namespace Reflect

// Spec is inline at namespace scope and friend inside a class, where a plain operator definition
// would become a member with one operand too many. The results are cast back without a check, so ~
// and ^ can give numbers that no member has.
#define REFLECT_ENUM_FLAG_OPERATORS_(Name, Spec)                                          \
  [[maybe_unused]] Spec constexpr Name operator|(Name a, Name b) {                        \
    return static_cast<Name>(static_cast<std::underlying_type_t<Name>>(a) |               \
                             static_cast<std::underlying_type_t<Name>>(b));               \
  }                                                                                       \
  [[maybe_unused]] Spec constexpr Name operator&(Name a, Name b) {                        \
    return static_cast<Name>(static_cast<std::underlying_type_t<Name>>(a) &               \
                             static_cast<std::underlying_type_t<Name>>(b));               \
  }                                                                                       \
  [[maybe_unused]] Spec constexpr Name operator^(Name a, Name b) {                        \
    return static_cast<Name>(static_cast<std::underlying_type_t<Name>>(a) ^               \
                             static_cast<std::underlying_type_t<Name>>(b));               \
  }                                                                                       \
  [[maybe_unused]] Spec constexpr Name operator~(Name a) {                                \
    return static_cast<Name>(~static_cast<std::underlying_type_t<Name>>(a));              \
  }                                                                                       \
  [[maybe_unused]] Spec constexpr Name& operator|=(Name& a, Name b) { return a = a | b; } \
  [[maybe_unused]] Spec constexpr Name& operator&=(Name& a, Name b) { return a = a & b; } \
  [[maybe_unused]] Spec constexpr Name& operator^=(Name& a, Name b) { return a = a ^ b; }

// The # operator stringizes the list without expanding macros. A value written as a macro or as a
// constant from outside the list compiles in the enum, but its name is unknown to the parser,
// which throws.
#define REFLECT_ENUM(Name, Underlying, ...)                                                                      \
  enum class Name : Underlying { __VA_ARGS__ };                                                                  \
  inline const ::Reflect::EnumDescriptionData& DescribeEnum(Name*) {                                             \
    static const ::Reflect::EnumDescriptionData d = ::Reflect::ParseEnumDescription(#Name, #__VA_ARGS__, false); \
    return d;                                                                                                    \
  }

// Differs from REFLECT_ENUM in passing true for isFlags and in adding the operators after the enum
// is complete.
#define REFLECT_FLAGS(Name, Underlying, ...)                                                                    \
  enum class Name : Underlying { __VA_ARGS__ };                                                                 \
  inline const ::Reflect::EnumDescriptionData& DescribeEnum(Name*) {                                            \
    static const ::Reflect::EnumDescriptionData d = ::Reflect::ParseEnumDescription(#Name, #__VA_ARGS__, true); \
    return d;                                                                                                   \
  }                                                                                                             \
  REFLECT_ENUM_FLAG_OPERATORS_(Name, inline)

// A friend defined in the class body is a namespace-scope function, which lets EnumOf reach it
// from outside through the enum's enclosing class.
#define REFLECT_NESTED_ENUM(Name, Underlying, ...)                                                               \
  enum class Name : Underlying { __VA_ARGS__ };                                                                  \
  friend const ::Reflect::EnumDescriptionData& DescribeEnum(Name*) {                                             \
    static const ::Reflect::EnumDescriptionData d = ::Reflect::ParseEnumDescription(#Name, #__VA_ARGS__, false); \
    return d;                                                                                                    \
  }

#define REFLECT_NESTED_FLAGS(Name, Underlying, ...)                                                             \
  enum class Name : Underlying { __VA_ARGS__ };                                                                 \
  friend const ::Reflect::EnumDescriptionData& DescribeEnum(Name*) {                                            \
    static const ::Reflect::EnumDescriptionData d = ::Reflect::ParseEnumDescription(#Name, #__VA_ARGS__, true); \
    return d;                                                                                                   \
  }                                                                                                             \
  REFLECT_ENUM_FLAG_OPERATORS_(Name, friend)
