#pragma once
// Outlines a rectangle, a cross or a circle that follows the ground, drawn
// as lines after its camera has rendered. A diagnostic: only what is
// authored on it is shown.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/AssetRef.h"

namespace City {

class WorldBehaviour;

class GridOverlay : public Component, public CameraRenderCallbacks {
 public:
  REFLECT_NESTED_ENUM(OverlayType, int, Square = 0, Cross = 1, Circle = 2)

  bool isVisible = false;
  float offsetY = 0.2f;
  Handle<WorldBehaviour> world;
  Vector3 start;  // terrain-local world units; only X and Z are read
  Vector3 stop;
  OverlayType overlayType = OverlayType::Square;
  int segments = 16;  // of the circle
  AssetRef<Material> lineMaterial;
  Color mainColor{1.0f, 0.0f, 0.0f, 1.0f};

  void OnPostRender(Camera& camera) override;

  static void DescribeType(Reflect::TypeBuilder<GridOverlay>& t);
};

}  // namespace City
