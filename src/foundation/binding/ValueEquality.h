#pragma once
// The equality an observable uses to decide whether a write is a change, and
// a hash that agrees with it. No comparison has a tolerance. Floats compare
// as the game has always compared them: NaN equals NaN and +0 equals -0;
// vectors compare component by component with plain ==, so a NaN component
// is never equal. Records use their own operator== (and std::hash or a
// GetHashCode() member when they have one).
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorInt.h"

template <class T>
struct ValueEquality {
  static bool Equal(const T& a, const T& b) { return a == b; }
};

template <class F>
requires std::is_floating_point_v<F>
struct ValueEquality<F> {
  static bool Equal(F a, F b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

template <>
struct ValueEquality<Color> {
  static bool Equal(const Color& a, const Color& b) {
    using E = ValueEquality<float>;
    return E::Equal(a.r, b.r) && E::Equal(a.g, b.g) && E::Equal(a.b, b.b) && E::Equal(a.a, b.a);
  }
};

namespace detail {
inline int32_t FoldHash(size_t h) { return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32))); }
inline int32_t CombineHash(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * 31u + static_cast<uint32_t>(b));
}
}  // namespace detail

template <class T>
struct ValueHash {
  static int32_t Hash(const T& v) {
    if constexpr (requires { std::hash<T>{}(v); })
      return detail::FoldHash(std::hash<T>{}(v));
    else if constexpr (requires {
                         { v.GetHashCode() } -> std::convertible_to<int32_t>;
                       })
      return v.GetHashCode();
    else
      return 0;  // still agrees with equality
  }
};

template <class F>
requires std::is_floating_point_v<F>
struct ValueHash<F> {
  static int32_t Hash(F v) {
    if (std::isnan(v)) return 0x7fc00000;  // every NaN is equal
    if (v == 0) return 0;                  // and so are both zeros
    return detail::FoldHash(std::hash<F>{}(v));
  }
};

template <>
struct ValueHash<Color> {
  static int32_t Hash(const Color& c) {
    using H = ValueHash<float>;
    return detail::CombineHash(detail::CombineHash(H::Hash(c.r), H::Hash(c.g)),
                               detail::CombineHash(H::Hash(c.b), H::Hash(c.a)));
  }
};
template <>
struct ValueHash<Vector2> {
  static int32_t Hash(const Vector2& v) {
    return detail::CombineHash(ValueHash<float>::Hash(v.x), ValueHash<float>::Hash(v.y));
  }
};
template <>
struct ValueHash<Vector3> {
  static int32_t Hash(const Vector3& v) {
    return detail::CombineHash(ValueHash<Vector2>::Hash({v.x, v.y}), ValueHash<float>::Hash(v.z));
  }
};
template <>
struct ValueHash<Vector2Int> {
  static int32_t Hash(const Vector2Int& v) { return detail::CombineHash(v.x, v.y); }
};
template <>
struct ValueHash<Vector3Int> {
  static int32_t Hash(const Vector3Int& v) { return detail::CombineHash(detail::CombineHash(v.x, v.y), v.z); }
};
