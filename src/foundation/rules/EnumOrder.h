#pragma once
// The member order the game walks enumerations in (flag listing, cycling):
// the declared members sorted by their numbers taken as unsigned, so members
// with negative numbers come after all others; aliases (two names with one
// number) both appear, in declaration order.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/reflect/EnumInfo.h"

template <class E>
requires Reflect::HasEnumDescription<E>
const std::vector<E>& EnumMembersInOrder() {
  static const std::vector<E> members = [] {
    std::vector<E> v = Reflect::EnumValues<E>();
    using U = std::make_unsigned_t<std::underlying_type_t<E>>;
    std::stable_sort(v.begin(), v.end(), [](E a, E b) {
      return static_cast<U>(static_cast<std::underlying_type_t<E>>(a)) <
             static_cast<U>(static_cast<std::underlying_type_t<E>>(b));
    });
    return v;
  }();
  return members;
}
