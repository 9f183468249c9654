/*
 * Holds exact integer coordinates and moves between them and float vectors. Going to float is an
 * explicit cast, and coming back requires choosing floor, ceiling or rounding by name, so no
 * fraction is lost silently. Arithmetic stays in int, and only magnitude and Distance produce a
 * float. Both types have equality and a total order.
 */
#pragma once
#include "engine/math/Vector3.h"

// Integer vectors for grid cells and tile coordinates.
struct Vector2Int {
  int x = 0, y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  int& operator[](int i) { return i == 0 ? x : y; }
  int operator[](int i) const { return i == 0 ? x : y; }
  // Computed in int, so the sum must fit: with both components at most 32767 in size it does,
  // while 32768 in both reaches 2^31 and overflows, which is undefined for signed integers.
  // magnitude and Distance share this limit because they convert to float only afterwards.
  constexpr int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2Int operator-() const { return {-x, -y}; }
  constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
  Vector2Int& operator+=(Vector2Int o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2Int& operator-=(Vector2Int o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vector2Int&) const = default;
  // Compares x first and y only on a tie, so (1, 9) sorts before (2, 0). This lets the type be a
  // key in ordered containers; it says nothing about length.
  constexpr auto operator<=>(const Vector2Int&) const = default;

  static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
  static Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // Flooring differs from a plain cast below zero: a cast takes -0.5 to 0, merging the cells on
  // both sides of the origin, whereas flooring gives -1.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  // Exact halves go whichever way Mathf::RoundToInt sends them.
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

// The three-component counterpart, with a smaller set of operations: no negation, compound
// assignment, Min, Max or Distance.
struct Vector3Int {
  int x = 0, y = 0, z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }

  // Any index other than 0 or 1 selects z, without a check.
  int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // The int range is used up sooner with three squares: components up to 26754 in size fit, but
  // 26755 in all three overflows.
  constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

  constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3Int&) const = default;
  // Ordered by x, then y, then z.
  constexpr auto operator<=>(const Vector3Int&) const = default;

  static Vector3Int FloorToInt(const Vector3& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int RoundToInt(const Vector3& v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }
  static Vector3Int CeilToInt(const Vector3& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
};
