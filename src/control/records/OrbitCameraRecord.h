#pragma once
// The in-level camera rig as lower libraries see it: how fast it turns by
// itself (`rotationRate`, degrees per second), whether it is turning by
// itself now (`isAutoRotating`), and its child camera (`camera`), whose
// local pose a zoom moves. The player control's OrbitCamera derives from it
// and drives the rig.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

class OrbitCameraRecord : public Component {
 public:
  float rotationRate = 0.0f;
  bool isAutoRotating = false;
  Handle<Camera> camera;

  static void DescribeType(Reflect::TypeBuilder<OrbitCameraRecord>& t) {
    t.Base<Component>();
    t.Field("rotationRate", &OrbitCameraRecord::rotationRate);
    t.Field("isAutoRotating", &OrbitCameraRecord::isAutoRotating);
    t.Field("camera", &OrbitCameraRecord::camera);
  }
};
