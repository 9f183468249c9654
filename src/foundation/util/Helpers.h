#pragma once
// The maths half of Helpers: random values, wrap-around arithmetic,
// interpolation, angles, curves, distances, projections onto lines and
// screen geometry. The game-rule half is foundation/rules/Helpers.h.
//
// Random values come from the engine's shared generator, each with the
// draws its comment gives, so seeded levels replay the same values.
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/scene/SceneManager.h"
#include "foundation/rules/EnumOrder.h"
#include "foundation/util/CollectionExtensions.h"
#include "foundation/util/Margin.h"

// What the screen helpers need of the display: size in pixels and dots per
// inch.
struct ScreenMetrics {
  float width = 0.0f;
  float height = 0.0f;
  float dpi = 0.0f;
};

namespace Helpers {

// ---- Random values ---------------------------------------------------------

// One unit value.
inline bool RandomChoice() { return Random::value() < 0.5f; }
// One unit value, times 360.
inline float RandomAngle() { return Random::value() * 360.0f; }

// One integer draw over T's member order.
template <class E>
requires Reflect::HasEnumDescription<E> E RandomEnumValue() {
  const auto& members = EnumMembersInOrder<E>();
  return members[static_cast<size_t>(Random::Range(0, static_cast<int>(members.size())))];
}

// The first occurrence of each excepted value leaves the candidates; one
// integer draw, none when nothing is left (then T's default).
template <class E>
requires Reflect::HasEnumDescription<E> E RandomEnumValue(const std::vector<E>& except) {
  std::vector<E> candidates = EnumMembersInOrder<E>();
  for (E e : except) {
    auto it = std::find(candidates.begin(), candidates.end(), e);
    if (it != candidates.end()) candidates.erase(it);
  }
  return CollectionExtensions::GetRandom(candidates);
}

// A value on the 0..1 circle at least tolerance / 2 and at most 1/2 away
// from the previous one: a float draw (tolerance, 1), then a unit value.
float ForcedRandom(float previousValue, float tolerance);
// Box-Muller from two unit values.
float GaussianRandom(float mean, float stdDev);

// ---- Scalar arithmetic and interpolation -------------------------------------

// In [0, n) for positive n.
float Mod(float a, float n);
// In [0, n) for positive n; 0 for n = 0.
int Mod(int a, int n);
// 1, -1, or 0 (also for NaN).
int Sign(float value);

float Lerp(float a, float b, float t, bool clamp);
Vector2 Lerp(Vector2 a, Vector2 b, float t, bool clamp);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t, bool clamp);

// Signed change in degrees, in [-180, 180).
float AngleChange(float oldAngle, float newAngle);
int AngleChange(int oldAngle, int newAngle);

// Quadratic Bezier curve.
Vector3 Bezier(const Vector3& startPoint, const Vector3& controlPoint, const Vector3& endPoint, float t, bool clamp);

// ---- Vector tests and measures ----------------------------------------------

Vector2 Clamp(Vector2 value, Vector2 min, Vector2 max);
Vector3 Clamp(const Vector3& value, const Vector3& min, const Vector3& max);
inline Vector2 Direction(Vector2 start, Vector2 end) { return end - start; }
inline Vector3 Direction(const Vector3& start, const Vector3& end) { return end - start; }
bool IsNaN(Vector2 v);
bool IsNaN(const Vector3& v);
// True when any component is a normal float (finite, non-zero, not subnormal).
bool IsNormal(Vector2 v);
bool IsNormal(const Vector3& v);
inline float DistanceSquared(Vector2 a, Vector2 b) { return (b - a).sqrMagnitude(); }
inline float DistanceSquared(const Vector3& a, const Vector3& b) { return (b - a).sqrMagnitude(); }
bool Approximately(Vector2 a, Vector2 b);
bool Approximately(const Vector3& a, const Vector3& b);
// 1 / c per component; a zero component stays 0.
Vector3 Invert(const Vector3& v);
// The direction in the ground plane (heights ignored).
Vector3 BeelineDirection(const Vector3& start, const Vector3& end);
float BeelineDistance(const Vector3& start, const Vector3& end);
// The vector, or the reference turned maxAngle degrees toward it when the
// two are further apart.
Vector3 ClampToAngle(const Vector3& vector, const Vector3& reference, float maxAngle);

// ---- Lines -------------------------------------------------------------------

// Distance from an infinite line; the largest float for a degenerate line.
float PointLineDistance(const Vector3& point, const Ray& line);
// Where testPoint projects onto the segment, in 0..1 (0 for a segment of
// zero length).
float InverseLerp(const Vector3& startPoint, const Vector3& endPoint, const Vector3& testPoint);
// Closest point of the segment (startPoint for one of zero length).
Vector3 ClosestPointOnLine(const Vector3& startPoint, const Vector3& endPoint, const Vector3& testPoint);
// The closest points of two lines and their midpoint; all zero for
// degenerate or parallel lines.
Vector3 LineLineIntersect(const Ray& a, const Ray& b, Vector3& pointA, Vector3& pointB);
Vector3 LineLineIntersect(const Ray& a, const Ray& b);

// ---- Screen and device ------------------------------------------------------

inline Rect ScreenRect(const ScreenMetrics& s) { return {0, 0, s.width, s.height}; }
inline float ScreenAspect(const ScreenMetrics& s) { return s.width / s.height; }
// Size of the screen in inches (infinite for a device that reports 0 dpi).
inline float DeviceWidth(const ScreenMetrics& s) { return s.width / s.dpi; }
inline float DeviceHeight(const ScreenMetrics& s) { return s.height / s.dpi; }
Vector2 DeviceToViewport(Vector2 inches, const ScreenMetrics& s);
Vector2 ViewportToDevice(Vector2 fractions, const ScreenMetrics& s);
// Throws std::out_of_range for a margin type other than Uniform or Proportional.
Margin GetScaledScreenMargin(float scale, MarginType marginType, const ScreenMetrics& s);

// The same for the engine's screen.
ScreenMetrics CurrentScreen();
inline Rect ScreenRect() { return ScreenRect(CurrentScreen()); }
inline float ScreenAspect() { return ScreenAspect(CurrentScreen()); }
inline float DeviceWidth() { return DeviceWidth(CurrentScreen()); }
inline float DeviceHeight() { return DeviceHeight(CurrentScreen()); }
inline Vector2 DeviceToViewport(Vector2 inches) { return DeviceToViewport(inches, CurrentScreen()); }
inline Vector2 ViewportToDevice(Vector2 fractions) { return ViewportToDevice(fractions, CurrentScreen()); }
inline Margin GetScaledScreenMargin(float scale, MarginType marginType) {
  return GetScaledScreenMargin(scale, marginType, CurrentScreen());
}

// ---- Scene -----------------------------------------------------------------

// The first component T in the loaded scenes (inactive objects too when asked).
template <class T>
bool TryFindObjectOfType(T*& result, bool includeInactive = false) {
  result = FindFirstObjectOfType<T>(includeInactive);
  return result != nullptr;
}

}  // namespace Helpers
