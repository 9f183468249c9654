#pragma once
// Values of particle modules that may be constant, random between two
// constants, a curve over the particle's life or random between two curves;
// colours likewise with gradients.
//
// `scalar` is the module's multiplier: the constant itself in Constant mode,
// the upper constant in TwoConstants mode and the curves' scale in the curve
// modes, so "multiply the start lifetime by 2" is `scalar *= 2` in every mode.
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float scalar = 0.0f;     // constant, upper constant or curve multiplier
  float minScalar = 0.0f;  // lower constant
  AnimationCurve curve;    // upper curve
  AnimationCurve curveMin;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : scalar(constant) {}  // NOLINT: a constant converts
  MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), scalar(max), minScalar(min) {}
  MinMaxCurve(float multiplier, AnimationCurve c)
      : mode(ParticleSystemCurveMode::Curve), scalar(multiplier), curve(std::move(c)) {}

  // t: normalised time (0..1), r: the particle's random value (0..1).
  float Evaluate(float t, float r = 1.0f) const;
  float constantMax() const { return scalar; }
  float constantMin() const { return minScalar; }
};

struct GradientColorKey {
  Color color;
  float time = 0.0f;
};
struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

class Gradient {
 public:
  std::vector<GradientColorKey> colorKeys{{Color::white(), 0.0f}, {Color::white(), 1.0f}};
  std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  Color Evaluate(float time) const;
};

enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color color = Color::white();  // colour, or upper colour
  Color colorMin = Color::white();
  Gradient gradient;  // gradient, or upper gradient
  Gradient gradientMin;

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : color(c) {}  // NOLINT: a colour converts
  MinMaxGradient(Color min, Color max) : mode(ParticleSystemGradientMode::TwoColors), color(max), colorMin(min) {}
  MinMaxGradient(Gradient g) : mode(ParticleSystemGradientMode::Gradient), gradient(std::move(g)) {}  // NOLINT

  Color Evaluate(float t, float r = 1.0f) const;
};
