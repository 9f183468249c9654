/*
 * Supplies the float vector arithmetic that the engine's other maths and physics code builds on.
 * Lengths come from sqrMagnitude, with a square root taken only where a true length is needed. The
 * helpers are layered: Lerp clamps and hands over to LerpUnclamped, SignedAngle adds a sign to
 * Angle, and ProjectOnPlane subtracts Project. Operations that could divide by a tiny length test
 * it first and fall back to a fixed result. Binary operators return new values, while the compound
 * assignments and Normalize change the object in place.
 */
#pragma once
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

// Three-component float vector. Y is up, X right, Z forward (left-handed).
struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Conversions to and from Vector2 are explicit because they are not symmetric: this one sets z
  // to 0, and the one back drops z.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // The index is not checked. Anything other than 0 or 1 selects z, so callers must stay within 0
  // to 2.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Free of a square root, so prefer it for comparing lengths, against a squared limit.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero when the length is 1e-5 or less.
  Vector3 normalized() const {
    // The length test keeps the division away from zero. (3, 0, 4) has m = 5 and gives (0.6, 0,
    // 0.8).
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // Exact component equality (use Approximately for tolerance).
  constexpr bool operator==(const Vector3&) const = default;

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping a and b negates the result: Cross(right, up) is forward.
  // Parallel inputs give zero.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // t is free to leave 0 to 1: t = 2 lands as far beyond b as b is from a.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    // Squares are compared so that the root is taken only when v must be shortened. (3, 0, 4)
    // limited to 2 has sq = 25 > 4, is scaled by 2 / 5 and becomes (1.2, 0, 1.6).
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning target itself makes arrival exact, with no overshoot or rounding residue. The zero
    // test protects the division below when maxDelta is negative and the points coincide.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Unsigned angle in degrees; 0 when the product of the lengths is below 1e-15.
  static float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN, hence the
    // clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle in degrees, signed by the side of axis the turn goes round.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    Vector3 c = Cross(from, to);
    // From forward to right the cross product is up, so about the up axis the angle is +90, and
    // the reverse turn gives -90. A zero dot product, as with exactly opposite vectors, keeps the
    // positive angle.
    return Dot(axis, c) < 0.0f ? -angle : angle;
  }
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length lets onNormal have any length above the cutoff: (2, 3, 0)
    // onto (0, 2, 0) gives a factor of 6 / 4 = 1.5 and the result (0, 3, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // With a near-zero planeNormal, Project returns zero and v comes back unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
  // normal must have unit length, as it is not normalized here. (1, -1, 0) against up has dot -1
  // and becomes (1, 1, 0).
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

// A member operator cannot take the float on its left, so this free function makes s * v work as
// well.
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
