#pragma once
// Full-screen effects as components of a camera's object: each enabled one
// adds one pass to that camera's render, after the scene. HeightFog thickens
// the air below a height; CrtEffect darkens the picture like an old
// television (scan lines, dark corners) and fades it out to black.
//
// Each effect has a quality level, the graphics quality levels' numbers
// (QualitySettings: 0 "Very Low" .. 5 "Ultra"), which the settings' image
// effect quality sets; unset (-1) it follows the game's level. Below
// "Medium" the costly parts are left out, so that a slow machine trades
// look for speed: the fog, which draws every opaque surface once more, and
// the CRT's scan lines and corners (its fade to black stays: the game's
// transitions need it). A pass that would show nothing is not drawn.
// ColorSwitching tints the whole picture by one of its authored presets.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class Material;
struct ScreenEffectData;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class CameraEffect : public Component {
 public:
  // What the camera's render draws for this effect now.
  virtual ScreenEffectData Effect() const = 0;

  static constexpr int kFullQuality = 2;  // "Medium": every part drawn from here on
  int quality = -1;
  // The level in force: `quality`, or the game's while it is unset.
  int EffectiveQuality() const;

  static void DescribeType(Reflect::TypeBuilder<CameraEffect>& t);

 protected:
  // Made on first use and kept: the values are written into it per render.
  const std::shared_ptr<Material>& OwnMaterial(const char* shader) const;

 private:
  mutable std::shared_ptr<Material> material_;
};

// The fog's thickness at a world height is `density` (per world unit) at
// `height` − `falloff` and below, thinning linearly to none at `height`.
// Over the geometry the camera sees, it mixes in `color` by the light lost
// along the line of sight.
class HeightFog final : public CameraEffect {
 public:
  Color color{0.72f, 0.76f, 0.8f, 1.0f};
  float density = 0.05f;
  float height = 0.0f;
  float falloff = 10.0f;

  // Density at a world height.
  float Thickness(float y) const;
  // The share of `color` (0..1) seen on a surface at `point` from `eye`;
  // the pass computes the same per pixel.
  float Amount(const Vector3& eye, const Vector3& point) const;

  ScreenEffectData Effect() const override;
  static void DescribeType(Reflect::TypeBuilder<HeightFog>& t);
};

// `fade` 0 shows the picture with only the scan lines and dark corners of
// `scanlines`; 1 is the set switched off (black).
class CrtEffect final : public CameraEffect {
 public:
  float fade = 0.0f;
  float scanlines = 0.25f;

  // The darkening (0..1) drawn over a point of the view (0..1) on pixel
  // row `row`, at the effect's quality.
  float Darkness(float u, float v, float row) const;

  ScreenEffectData Effect() const override;
  static void DescribeType(Reflect::TypeBuilder<CrtEffect>& t);
};

// Multiplies the picture by the colour of preset number `preset` of
// `presets`; a preset outside the list, or white, draws nothing.
class ColorSwitching final : public CameraEffect {
 public:
  std::vector<Color> presets;
  int preset = 0;

  // The tint in force, white when none.
  Color Tint() const;

  ScreenEffectData Effect() const override;
  static void DescribeType(Reflect::TypeBuilder<ColorSwitching>& t);
};
