#pragma once
// The play field's touch and mouse driver of the sandbox editor: a press
// begins an edit with the current tool at the picked point, a drag moves
// it, the lift applies it or, over a drop area, calls it off with a shake.
// With no edit under way a drag orbits the camera, a pinch and the wheel
// zoom. Every pointer and button presses; a change of tool mid-gesture
// calls the gesture off quietly. It is never enabled together with the
// play field's disaster driver: both would orbit on an idle drag.
#include "control/input/InputHandler.h"
#include "control/input/TouchHandler.h"
#include "engine/math/Vector3.h"
#include "foundation/rules/NeighbourEnumerations.h"

class EditorController;

class EditorTouchHandler : public TouchHandler {
 public:
  Handle<EditorController> editorController;
  EditorTool lastTool = EditorTool::None;

  void OnPress(const InputHandler::Point& point);
  void OnMove(const InputHandler::Move& move);
  void OnPinch(const InputHandler::Pinch& pinch);
  void OnRelease(const InputHandler::Point& point);
  void OnToolChanged(EditorTool value);

  static void DescribeType(Reflect::TypeBuilder<EditorTouchHandler>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  bool Editing() const;
  // The point and normal under a viewport point: the ground, or the roofs
  // too while a lightning rod is placed.
  void Pick(Vector2 viewport, Vector3& position, Vector3& normal);

  Handle<EditorController> heard_;
};
