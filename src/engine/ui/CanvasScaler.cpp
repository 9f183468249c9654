/*
 * Turns a screen's size and density into pixels per canvas unit. ComputeScaleFactor only
 * calculates; Handle writes the result to the canvas on the same object. Canvas::PlaceOnScreen
 * divides by that factor, so a placement made before Handle still uses the previous one.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ScaleWithScreenSize: {
      // Avoids dividing by a zero, negative or NaN reference size.
      if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
      float wx = screen.x / referenceResolution.x, hy = screen.y / referenceResolution.y;
      switch (screenMatchMode) {
        // For a 1600x600 screen and an 800x600 reference, wx is 2 and hy is 1. Expand takes 1,
        // giving 1600x600 units, at least the reference both ways; Shrink takes 2, giving 800x300,
        // at most the reference.
        case ScreenMatchMode::Expand: return std::fmin(wx, hy);
        case ScreenMatchMode::Shrink: return std::fmax(wx, hy);
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending the logarithms keeps a 2x wider and 2x narrower screen symmetric.
          float w = std::log2(wx), h = std::log2(hy);
          // With wx 2, hy 0.5 and an even match, the logarithms 1 and -1 blend to 0 and the factor
          // is 1; a plain average would give 1.25.
          return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
        }
      }
      return 1.0f;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float current = dpi > 0 ? dpi : fallbackScreenDPI;
      float target = 1.0f;
      switch (physicalUnit) {
        case Unit::Centimeters: target = 2.54f; break;
        case Unit::Millimeters: target = 25.4f; break;
        case Unit::Inches: target = 1.0f; break;
        case Unit::Points: target = 72.0f; break;
        case Unit::Picas: target = 6.0f; break;
      }
      // target is units per inch, so this is pixels per unit: 96 dpi in points gives 96 / 72,
      // about 1.33.
      return current / target;
    }
  }
  return 1.0f;
}

void CanvasScaler::Handle(Vector2 screenSize, float screenDpi) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
  canvas->SetScaleFactor(ComputeScaleFactor(screenSize, screenDpi));
  // Overwrites the canvas's own value on every call, so a change has to be made on the scaler to
  // last.
  canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::DescribeType(Reflect::TypeBuilder<CanvasScaler>& t) {
  t.Base<Component>();
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("scaleFactor", &CanvasScaler::scaleFactor);
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.Field("physicalUnit", &CanvasScaler::physicalUnit);
  t.Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
  t.Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
  t.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

REGISTER_TYPE(CanvasScaler)
