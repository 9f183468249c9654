/*
 * Decides for each camera effect whether it has anything to draw, and with which values. Each
 * Effect() returns empty data when its pass would change nothing or its quality level rules it
 * out; otherwise it writes the current fields into the component's own material and returns that.
 * The fog and CRT classes also compute their strength for a single point on the CPU.
 */
#include "engine/render/CameraEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/platform/QualitySettings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"

// The shader name counts only on the first call; later calls return the kept material whatever is
// passed, so an effect must stay with one name. Each component has its own material, so two
// effects of one kind do not overwrite each other's values.
const std::shared_ptr<Material>& CameraEffect::OwnMaterial(const char* shader) const {
  if (!material_) {
    material_ = std::make_shared<Material>(shader);
    material_->SetName(shader);
  }
  return material_;
}

// Any negative value means unset; 0 is a real level.
int CameraEffect::EffectiveQuality() const { return quality >= 0 ? quality : QualitySettings::GetQualityLevel(); }

void CameraEffect::DescribeType(Reflect::TypeBuilder<CameraEffect>& t) {
  t.Base<Component>();
  t.Field("quality", &CameraEffect::quality);
}

// Without a positive falloff the fog ends in a hard step at `height`. Otherwise, with density
// 0.05, height 0 and falloff 10, y -5 gives 0.025, and -10 or lower gives the full 0.05.
float HeightFog::Thickness(float y) const {
  if (!(falloff > 0.0f)) return y <= height ? density : 0.0f;
  return density * Mathf::Clamp01((height - y) / falloff);
}

float HeightFog::Amount(const Vector3& eye, const Vector3& point) const {
  // The thickness is linear in height between its two bends, so the mean of
  // the two ends is exact there and close enough across a bend.
  const float distance = (point - eye).magnitude();
  const float optical = 0.5f * (Thickness(eye.y) + Thickness(point.y)) * distance;
  // Light fades exponentially with thickness times distance: 20 units through a steady 0.05 make
  // 1, and 1 - 1/e is about 0.63.
  return Mathf::Clamp01(1.0f - std::exp(-std::max(optical, 0.0f)));
}

ScreenEffectData HeightFog::Effect() const {
  if (EffectiveQuality() < kFullQuality || !(density > 0.0f)) return {};
  const std::shared_ptr<Material>& m = OwnMaterial("Hidden/HeightFog");
  m->SetColor("_FogColor", color);
  m->SetFloat("_Density", density);
  m->SetFloat("_FogHeight", height);
  m->SetFloat("_Falloff", falloff);
  return {m, true};
}

void HeightFog::DescribeType(Reflect::TypeBuilder<HeightFog>& t) {
  t.Base<CameraEffect>();
  t.Field("color", &HeightFog::color);
  t.Field("density", &HeightFog::density);
  t.Field("height", &HeightFog::height);
  t.Field("falloff", &HeightFog::falloff);
}

float CrtEffect::Darkness(float u, float v, float row) const {
  // The sine peaks at row 0.5 and is lowest at 1.5, so rows given at pixel centres alternate
  // between clear and dark. Whole-number rows would all land near 0.5 and show no lines.
  const float line = 0.5f + 0.5f * std::sin(row * Mathf::PI);
  const float du = u - 0.5f, dv = v - 0.5f;
  // Zero up to about 0.29 from the centre and full from about 0.64, so the corners, at 0.71, are
  // fully dark.
  const float corner =
      Mathf::SmoothStep(0.0f, 1.0f, Mathf::Clamp01((std::sqrt(du * du + dv * dv) * 1.4f - 0.4f) / 0.5f));
  const float lines = EffectiveQuality() >= kFullQuality ? scanlines : 0.0f;
  const float dark = Mathf::Clamp01(lines * (1.0f - line) + corner * lines);
  const float f = Mathf::Clamp01(fade);
  // The fade takes its share first and the pattern darkens what is left: fade 0.5 with dark 0.2
  // gives 0.6.
  return Mathf::Clamp01(f + (1.0f - f) * dark);
}

ScreenEffectData CrtEffect::Effect() const {
  // Low quality zeroes only the pattern; the fade still draws.
  const float lines = EffectiveQuality() >= kFullQuality ? scanlines : 0.0f;
  if (!(fade > 0.0f) && !(lines > 0.0f)) return {};
  const std::shared_ptr<Material>& m = OwnMaterial("Hidden/CRT");
  m->SetFloat("_Fade", fade);
  m->SetFloat("_Scanlines", lines);
  return {m, false};
}

void CrtEffect::DescribeType(Reflect::TypeBuilder<CrtEffect>& t) {
  t.Base<CameraEffect>();
  t.Field("fade", &CrtEffect::fade);
  t.Field("scanlines", &CrtEffect::scanlines);
}

Color ColorSwitching::Tint() const {
  // The negative check must come before the cast to size_t, which would turn -1 into a huge index.
  if (preset < 0 || preset >= static_cast<int>(presets.size())) return Color::white();
  return presets[static_cast<size_t>(preset)];
}

ScreenEffectData ColorSwitching::Effect() const {
  const Color tint = Tint();
  // Multiplying by white changes nothing, so the pass is skipped.
  if (tint == Color::white()) return {};
  const std::shared_ptr<Material>& m = OwnMaterial("Hidden/ColorSwitch");
  m->SetColor("_Color", tint);
  return {m, false};
}

void ColorSwitching::DescribeType(Reflect::TypeBuilder<ColorSwitching>& t) {
  t.Base<CameraEffect>();
  t.Field("presets", &ColorSwitching::presets);
  t.Field("preset", &ColorSwitching::preset);
}

// CameraEffect itself is left out: its Effect() is pure virtual, so it cannot be created.
REGISTER_TYPE(HeightFog)
REGISTER_TYPE(CrtEffect)
REGISTER_TYPE(ColorSwitching)
