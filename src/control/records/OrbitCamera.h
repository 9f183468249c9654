#pragma once
// The in-level camera rig as lower libraries see it: how fast it turns by
// itself (`rotationRate`, degrees per second), whether it is turning by
// itself now (`isAutoRotating`), and its child camera (`camera`), whose
// local pose a zoom moves. The rig's driving lives with the player control.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

class OrbitCamera : public Component {
 public:
  float rotationRate = 0.0f;
  bool isAutoRotating = false;
  Handle<Camera> camera;

  static void DescribeType(Reflect::TypeBuilder<OrbitCamera>& t) {
    t.Base<Component>();
    t.Field("rotationRate", &OrbitCamera::rotationRate);
    t.Field("isAutoRotating", &OrbitCamera::isAutoRotating);
    t.Field("camera", &OrbitCamera::camera);
  }
};
