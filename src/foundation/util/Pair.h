#pragma once
// Two values with value equality, usable as a key. The hash is the XOR of
// the members' hashes, so (a, b) and (b, a) hash alike when the types match.
#include <cstdint>
#include <string>

#include "engine/text/Format.h"
#include "foundation/binding/ValueEquality.h"

template <class T1, class T2>
struct Pair {
  T1 x{};
  T2 y{};

  Pair(T1 x_, T2 y_) : x(std::move(x_)), y(std::move(y_)) {}

  bool Equals(const Pair& other) const {
    return this == &other || (ValueEquality<T1>::Equal(x, other.x) && ValueEquality<T2>::Equal(y, other.y));
  }
  bool operator==(const Pair& other) const { return Equals(other); }
  int32_t GetHashCode() const { return ValueHash<T1>::Hash(x) ^ ValueHash<T2>::Hash(y); }
  std::string ToString() const { return Format("({0}, {1})", x, y); }
};

template <class T1, class T2>
struct std::hash<Pair<T1, T2>> {
  size_t operator()(const Pair<T1, T2>& p) const noexcept { return static_cast<size_t>(p.GetHashCode()); }
};
