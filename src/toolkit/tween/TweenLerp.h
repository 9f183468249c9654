#pragma once
// The clamped linear interpolation every property tween writes:
// from + clamp01(t) × (to − from), component by component, so an easing
// curve that overshoots stops at the end values.
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace TweenLerp {

inline float Of(float from, float to, float t) { return from + Mathf::Clamp01(t) * (to - from); }
inline Vector2 Of(Vector2 from, Vector2 to, float t) { return {Of(from.x, to.x, t), Of(from.y, to.y, t)}; }
inline Vector3 Of(const Vector3& from, const Vector3& to, float t) {
  return {Of(from.x, to.x, t), Of(from.y, to.y, t), Of(from.z, to.z, t)};
}
inline Color Of(const Color& from, const Color& to, float t) {
  return {Of(from.r, to.r, t), Of(from.g, to.g, t), Of(from.b, to.b, t), Of(from.a, to.a, t)};
}

}  // namespace TweenLerp
