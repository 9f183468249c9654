#pragma once
// What the play field's touch drivers share: the on-screen drop areas that
// call a dragged aim off (each told whether the pointer hovers it and
// whether an aim is waiting), the two-finger pinch zoom and the wheel zoom
// toward the point under the mouse, all through the level's orbit camera.
#include <vector>

#include "control/input/InputHandler.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

class Animator;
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
  void OnWheel(const InputHandler::Scroll& scroll) { OnScroll(scroll.position, scroll.delta); }

  static void DescribeType(Reflect::TypeBuilder<TouchHandler>& t);

 protected:
  void OnValidate() override;

  // A driver hears the input area's presses, drags, pinches and releases
  // with its OnPress, OnMove, OnPinch and OnRelease, and, off mobile
  // platforms (which have no wheel), its wheel turns as zoom.
  template <class Driver>
  void HookInput(Driver* driver) {
    InputHandler* input = inputHandler.Get();
    if (!input) return;
    input->Pressed.Add(driver, &Driver::OnPress);
    input->Dragged.Add(driver, &Driver::OnMove);
    input->Pinched.Add(driver, &Driver::OnPinch);
    input->Released.Add(driver, &Driver::OnRelease);
    scrolls_ = Scrolls();
    if (scrolls_) input->Scrolled.Add(this, &TouchHandler::OnWheel);
    hooked_ = input;
  }
  template <class Driver>
  void UnhookInput(Driver* driver) {
    if (InputHandler* input = hooked_.Get()) {
      input->Pressed.Remove(driver, &Driver::OnPress);
      input->Dragged.Remove(driver, &Driver::OnMove);
      input->Pinched.Remove(driver, &Driver::OnPinch);
      input->Released.Remove(driver, &Driver::OnRelease);
      if (scrolls_) input->Scrolled.Remove(this, &TouchHandler::OnWheel);
    }
    hooked_ = nullptr;
  }

 private:
  static bool Scrolls();
  Handle<InputHandler> hooked_;
  bool scrolls_ = false;
};
