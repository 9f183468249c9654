#pragma once
// What the play field's touch drivers share: the on-screen drop areas that
// call a dragged aim off (each told whether the pointer hovers it and
// whether an aim is waiting), the two-finger pinch zoom and the wheel zoom
// toward the point under the mouse, all through the level's orbit camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

class Animator;
class InputHandler;
class OrbitCamera;
class RaycastManager;
class RectTransform;

class TouchHandler : public Component {
 public:
  // A place on screen onto which an aim is dragged to call it off.
  struct DropArea {
    Handle<RectTransform> transform;
    Handle<Animator> animator;  // with the switches "IsHovering" and "IsWaiting"
    static void DescribeType(Reflect::TypeBuilder<DropArea>& t);
  };

  Handle<InputHandler> inputHandler;
  Handle<RaycastManager> raycastManager;
  Handle<OrbitCamera> orbitCamera;
  std::vector<DropArea> dropAreas;
  float scrollSensitivity = 1.0f;
  float positionZoomScrollSensitivity = 0.1f;  // of the way to the point under the mouse per wheel step

  // The animation switches' ids.
  static int IsHovering();
  static int IsWaiting();

  // Tells every area whether it holds the point; true when any does.
  bool UpdateDropAreas(Vector2 viewport, bool isActive);
  // The moving finger at viewport (before at lastViewport), the other at referencePosition.
  void HandlePinch(Vector2 viewport, Vector2 lastViewport, Vector2 referencePosition);
  void OnScroll(Vector2 viewport, float delta);

  static void DescribeType(Reflect::TypeBuilder<TouchHandler>& t);

 protected:
  void OnValidate() override;
};
