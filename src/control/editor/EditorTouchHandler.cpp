/*
 * Turns pointer gestures into one edit on the sandbox editor, or into camera movement while no
 * edit is active. A press picks a world point and activates the editor; later moves and the
 * release look at the editor's own `isActive` flag, so this class holds no gesture state of its
 * own. The drop areas are updated alongside, and their answer at the release decides between
 * applying and calling off.
 */
#include "control/editor/EditorTouchHandler.h"

#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "control/editor/EditorController.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"

void EditorTouchHandler::OnEnable() {
  HookInput(this);
  if (EditorController* editor = editorController.Get()) {
    editor->tool.OnValueChanged.Add(this, &EditorTouchHandler::OnToolChanged);
    // Remembers the editor actually subscribed to, so that OnDisable removes the handler from that
    // one even if `editorController` points elsewhere by then.
    heard_ = editor;
  }
}

void EditorTouchHandler::OnDisable() {
  UnhookInput(this);
  if (EditorController* editor = heard_.Get())
    editor->tool.OnValueChanged.Remove(this, &EditorTouchHandler::OnToolChanged);
  heard_ = nullptr;
}

void EditorTouchHandler::OnValidate() {
  TouchHandler::OnValidate();
  if (!editorController.IsAssigned())
    Log::Error("{0}: EditorTouchHandler.editorController is not set", DataPlace(*this));
}

bool EditorTouchHandler::Editing() const {
  const EditorController* editor = editorController.Get();
  return editor && editor->isActive.Value();
}

void EditorTouchHandler::Pick(Vector2 viewport, Vector3& position, Vector3& normal) {
  // Both results start at zero, so without a raycast manager the caller gets the origin and a zero
  // normal rather than uninitialised values.
  position = normal = Vector3::zero();
  const EditorController* editor = editorController.Get();
  // Only a lightning rod, which stands on a roof, aims at buildings.
  const bool rod = editor && editor->tool.Value() == EditorTool::BuildObstacle &&
                   editor->obstacleType.Value() == DisasterType::Lightning;
  if (RaycastManager* picking = raycastManager.Get())
    picking->RecalculatePositionAndNormal(viewport, !rod, position, normal);
}

void EditorTouchHandler::OnPress(const InputHandler::Point& point) {
  EditorController* editor = editorController.Get();
  if (!editor) return;
  Vector3 position, normal;
  Pick(point.position, position, normal);
  editor->Activate(position, normal);
  // Read again after Activate, since the press may not have begun an edit; the drop areas react
  // only to a real one.
  if (editor->isActive.Value()) UpdateDropAreas(point.position, true);
}

void EditorTouchHandler::OnMove(const InputHandler::Move& move) {
  EditorController* editor = editorController.Get();
  if (!editor) return;
  if (!editor->isActive.Value()) {
    if (OrbitCamera* rig = orbitCamera.Get()) rig->Move(move.lastPosition, move.position);
    return;
  }
  UpdateDropAreas(move.position, true);
  Vector3 position, normal;
  Pick(move.position, position, normal);
  editor->Move(position, normal);
}

void EditorTouchHandler::OnPinch(const InputHandler::Pinch& pinch) {
  // During an edit a second finger must not zoom: the pinch is passed on as a plain drag of its
  // first point, and the other finger is ignored.
  if (Editing())
    OnMove(InputHandler::Move{pinch.position, pinch.lastPosition, InputType::Touch});
  else
    HandlePinch(pinch.position, pinch.lastPosition, pinch.otherPosition);
}

void EditorTouchHandler::OnRelease(const InputHandler::Point& point) {
  EditorController* editor = editorController.Get();
  if (!editor || !editor->isActive.Value()) return;
  // Must come before Deactivate, whose first argument depends on it: over a drop area it is false
  // and the edit is not applied.
  const bool overDrop = UpdateDropAreas(point.position, false);
  // The editor applies its tool at the last cursor point.
  editor->Deactivate(!overDrop, Vector3::zero(), Vector3::zero(), true);
}

void EditorTouchHandler::OnToolChanged(EditorTool value) {
  EditorController* editor = editorController.Get();
  // Only a real change ends the edit: a repeat of `lastTool` leaves it running. Both flags are
  // false here, unlike at a release, so nothing is applied.
  if (editor && value != lastTool && editor->isActive.Value())
    editor->Deactivate(false, Vector3::zero(), Vector3::zero(), false);
  lastTool = value;
}

void EditorTouchHandler::DescribeType(Reflect::TypeBuilder<EditorTouchHandler>& t) {
  t.Base<TouchHandler>();
  t.Field("editorController", &EditorTouchHandler::editorController);
}

REGISTER_TYPE(EditorTouchHandler)
