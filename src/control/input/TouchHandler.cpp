/*
 * Turns pointer positions into drop-area feedback and camera zooms for the drivers that derive
 * from it. Both zooms lift viewport points into the world through the orbit camera, work out where
 * the camera would have to stand, and leave the actual move to its Zoom. Without a camera they do
 * nothing, and without an input handler the drop areas report no hit.
 */
#include "control/input/TouchHandler.h"

#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "control/input/InputHandler.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/util/Helpers.h"

int TouchHandler::IsHovering() {
  // Hashed once on the first call and kept, since UpdateDropAreas asks for it for each area.
  static const int id = Animator::StringToHash("IsHovering");
  return id;
}

int TouchHandler::IsWaiting() {
  static const int id = Animator::StringToHash("IsWaiting");
  return id;
}

bool TouchHandler::UpdateDropAreas(Vector2 viewport, bool isActive) {
  const InputHandler* input = inputHandler.Get();
  if (!input) return false;
  const Vector2 screen = input->GetScreenPoint(viewport);
  bool over = false;
  // The loop doesn't stop at the first hit, because the remaining animators still have to learn
  // that they are hovered or not.
  for (const DropArea& area : dropAreas) {
    const RectTransform* rect = area.transform.Get();
    Vector2 local;
    // An area without a transform counts as not hovered, yet its animator is still told about the
    // waiting aim.
    const bool inside = rect && RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, local) &&
                        rect->rect().Contains(local);
    over = over || inside;
    if (Animator* animator = area.animator.Get()) {
      animator->SetBool(IsHovering(), inside);
      animator->SetBool(IsWaiting(), isActive);
    }
  }
  return over;
}

// The steady finger's line runs from its world point along the camera's line of sight, so moving
// the camera on it keeps that point under the finger. The moving finger's line starts at its old
// point and takes the direction in which the camera now sees the new one.
void TouchHandler::HandlePinch(Vector2 viewport, Vector2 lastViewport, Vector2 referencePosition) {
  OrbitCamera* rig = orbitCamera.Get();
  if (!rig) return;
  const Vector3 c = rig->Position();
  const Vector3 w1 = rig->GetWorldPosition(viewport);
  const Vector3 w2 = rig->GetWorldPosition(referencePosition);
  const Vector3 w0 = rig->GetWorldPosition(lastViewport);
  const auto along = [&c](const Vector3& w) {
    const Vector3 d = w - c;
    const float length = d.magnitude();
    // A point practically at the camera has no direction, and dividing by its length would blow
    // up, so zero stands in.
    return length > 1e-5f ? d / length : Vector3::zero();
  };
  // Where the lines through the moved finger's old point and the steady
  // finger's point meet is where the camera would have to stand for the
  // world to follow both fingers.
  const Vector3 desired = Helpers::LineLineIntersect(Ray(w0, along(w1)), Ray(w2, along(w2)));
  rig->Zoom(desired, (w2 + w0) / 2.0f);
}

void TouchHandler::OnScroll(Vector2 viewport, float delta) {
  OrbitCamera* rig = orbitCamera.Get();
  if (!rig) return;
  const Vector3 w = rig->GetWorldPosition(viewport);
  const Vector3 p = rig->Position();
  // The step is a share of the remaining distance: at sensitivity 0.1 and a delta of 1, a point 50
  // units away asks for a move of 5, the next step for 4.5. A negative delta backs away along the
  // same line.
  rig->Zoom(p + (w - p) * (positionZoomScrollSensitivity * delta), w);
}

bool TouchHandler::Scrolls() { return !Application::isMobilePlatform(); }

void TouchHandler::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!inputHandler.IsAssigned()) Log::Error("{0}: TouchHandler.inputHandler is not set", where);
  if (!raycastManager.IsAssigned()) Log::Error("{0}: TouchHandler.raycastManager is not set", where);
  if (!orbitCamera.IsAssigned()) Log::Error("{0}: TouchHandler.orbitCamera is not set", where);
  for (size_t i = 0; i < dropAreas.size(); ++i) {
    if (!dropAreas[i].transform.IsAssigned())
      Log::Error("{0}: TouchHandler.dropAreas[{1}].transform is not set", where, i);
    if (!dropAreas[i].animator.IsAssigned())
      Log::Error("{0}: TouchHandler.dropAreas[{1}].animator is not set", where, i);
  }
}

void TouchHandler::DropArea::DescribeType(Reflect::TypeBuilder<DropArea>& t) {
  t.FullName("TouchHandler.DropArea");
  t.Field("transform", &DropArea::transform);
  t.Field("animator", &DropArea::animator);
}

void TouchHandler::DescribeType(Reflect::TypeBuilder<TouchHandler>& t) {
  t.Base<Component>();
  t.Field("inputHandler", &TouchHandler::inputHandler);
  t.Field("raycastManager", &TouchHandler::raycastManager);
  t.Field("orbitCamera", &TouchHandler::orbitCamera);
  t.Field("dropAreas", &TouchHandler::dropAreas);
  t.Field("scrollSensitivity", &TouchHandler::scrollSensitivity);
  t.Field("positionZoomScrollSensitivity", &TouchHandler::positionZoomScrollSensitivity);
}

REGISTER_TYPE(TouchHandler::DropArea)
REGISTER_TYPE(TouchHandler)
