#pragma once
// An authored easing curve: keys with in- and out-tangents, evaluated with
// cubic Hermite interpolation between neighbouring keys.
#include <vector>

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  bool operator==(const Keyframe&) const = default;
};

enum class CurveWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;
  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }
  bool operator==(const AnimationCurve&) const = default;

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

  int length() const { return static_cast<int>(keys.size()); }
  // 0 for an empty curve; the single value for a one-key curve.
  float Evaluate(float time) const;
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);

 private:
  void SortKeys();
};
