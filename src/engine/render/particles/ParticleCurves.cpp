/*
 * Evaluates numbers and colors from a position t and a blend factor r, with the mode deciding
 * which of them count. Gradients keep separate color and alpha keys, which SetKeys sorts by time
 * because Interpolate walks them in order.
 */
#include "engine/render/particles/ParticleCurves.h"

#include <algorithm>

float MinMaxCurve::Evaluate(float t, float r) const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant: return scalar;
    case ParticleSystemCurveMode::TwoConstants: return Mathf::LerpUnclamped(minScalar, scalar, r);
    case ParticleSystemCurveMode::Curve: return curve.Evaluate(t) * scalar;
    // Here scalar multiplies the blend: curve values 0.2 and 0.6 with r 0.5 and scalar 10 give 4.
    case ParticleSystemCurveMode::TwoCurves:
      return Mathf::LerpUnclamped(curveMin.Evaluate(t), curve.Evaluate(t), r) * scalar;
  }
  return scalar;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  std::sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

namespace {
template <class Key, class Get>
auto Interpolate(const std::vector<Key>& keys, float t, Get get) -> decltype(get(keys[0])) {
  using V = decltype(get(keys[0]));
  if (keys.empty()) return V{};
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // Takes the first key at or after t. Of two keys sharing a time, the earlier ends one ramp and
  // the later starts the next, making a hard step.
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      // Keys at 0.2 and 0.6 with t 0.3 give f 0.25.
      float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      V a = get(keys[i - 1]), b = get(keys[i]);
      return a + (b - a) * f;
    }
  // A NaN t ends up here, since it fails each comparison above.
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  if (colorKeys.empty() && alphaKeys.empty()) return Color::white();
  Color c = colorKeys.empty() ? Color::white()
                              : Interpolate(colorKeys, time, [](const GradientColorKey& k) { return k.color; });
  float a = alphaKeys.empty() ? 1.0f : Interpolate(alphaKeys, time, [](const GradientAlphaKey& k) { return k.alpha; });
  // The alpha stored in the color keys is dropped; without alpha keys the result is opaque.
  return Color(c.r, c.g, c.b, a);
}

Color MinMaxGradient::Evaluate(float t, float r) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color: return color;
    case ParticleSystemGradientMode::TwoColors: return Color::LerpUnclamped(colorMin, color, r);
    case ParticleSystemGradientMode::Gradient: return gradient.Evaluate(t);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::LerpUnclamped(gradientMin.Evaluate(t), gradient.Evaluate(t), r);
    // The random factor serves as the gradient position, so t has no effect.
    case ParticleSystemGradientMode::RandomColor: return gradient.Evaluate(r);
  }
  return color;
}
