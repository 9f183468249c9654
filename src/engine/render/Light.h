#pragma once
// A light component. Directional lights shine along their object's forward
// axis; point lights from their position up to `range`; spot lights within
// a cone of `spotAngle` degrees around forward.
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTypes.h"

class Light : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  LayerMask cullingMask = LayerMask::Everything();

  static void DescribeType(Reflect::TypeBuilder<Light>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide lighting values.
struct RenderSettings {
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // Those of the current engine's render system.
  static RenderSettings& current();
};
