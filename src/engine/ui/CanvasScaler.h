#pragma once
// Sets the scale factor of the screen canvas on its object from the screen:
// a constant factor, a reference resolution matched by width, height or a
// blend of both (or expanded / shrunk to fit), or a physical size from the
// screen's dots per inch.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/EnumInfo.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class CanvasScaler : public Component {
 public:
  REFLECT_NESTED_ENUM(ScaleMode, int, ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2)
  REFLECT_NESTED_ENUM(ScreenMatchMode, int, MatchWidthOrHeight = 0, Expand = 1, Shrink = 2)
  REFLECT_NESTED_ENUM(Unit, int, Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4)

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
  Unit physicalUnit = Unit::Points;
  float fallbackScreenDPI = 96.0f;
  float defaultSpriteDPI = 96.0f;
  float referencePixelsPerUnit = 100.0f;

  // The factor for a screen of that size and density.
  float ComputeScaleFactor(Vector2 screenSize, float screenDpi) const;
  // Applies it to the canvas on the same object (called by the interface
  // system every frame).
  void Handle(Vector2 screenSize, float screenDpi);

  static void DescribeType(Reflect::TypeBuilder<CanvasScaler>& t);
};
