/*
 * Builds easing curves, keeps their keys in order and evaluates them. Evaluate first maps a time
 * outside the keys back into their range by the wrap mode, then finds the two keys around it by
 * binary search and steps, lerps or blends between them. The search needs keys sorted by time, so
 * code that edits the public vector directly must keep that order.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Keys at the same time would divide by zero. Linear(0, 0, 2, 1) gives slope 0.5, the chord that
  // Evaluate tests for.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

// Stable, so keys with equal times keep the order they were given in.
void AnimationCurve::SortKeys() {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

// Returns the new key's index, or -1 with the curve unchanged when a key already has exactly this
// time.
int AnimationCurve::AddKey(const Keyframe& key) {
  for (const Keyframe& k : keys)
    if (k.time == key.time) return -1;
  auto it = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  it = keys.insert(it, key);
  return static_cast<int>(it - keys.begin());
}

namespace {
float Wrap(float t, float start, float end, CurveWrapMode mode) {
  float len = end - start;
  if (len <= 0.0f) return start;
  switch (mode) {
    case CurveWrapMode::Loop: return start + Mathf::Repeat(t - start, len);
    case CurveWrapMode::PingPong: return start + Mathf::PingPong(t - start, len);
    default: return Mathf::Clamp(t, start, end);
  }
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1) return keys[0].value;
  const float start = keys.front().time, end = keys.back().time;
  if (time < start)
    time = Wrap(time, start, end, preWrapMode);
  else if (time > end)
    time = Wrap(time, start, end, postWrapMode);
  // NaN fails both range tests above, and the search would otherwise run to the last key.
  if (std::isnan(time)) return keys.front().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (it == keys.begin()) return keys.front().value;
  if (it == keys.end()) return keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  // An infinite tangent means a step.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float t = (time - a.time) / dt;
  // A segment whose tangents follow its chord is a straight line; lerping
  // keeps it exact where the cubic would round (easing curves rely on it).
  float chord = (b.value - a.value) / dt;
  if (a.outTangent == chord && b.inTangent == chord) return a.value + (b.value - a.value) * t;
  float t2 = t * t, t3 = t2 * t;
  // Tangents are slopes per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 1, 1)
  // at 0.25 leaves just h01, 0.15625.
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}
