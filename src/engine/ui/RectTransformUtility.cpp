/*
 * Converts between screen points and the planes of UI elements, mainly for hit testing. The
 * containment test rests on the local point, that on the plane hit, and that on the ray, so a
 * failure at the lowest step is passed straight up with the caller's output left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace RectTransformUtility {

bool IsOverlay(const GameObject* g) {
  Canvas* c = Canvas::Of(g);
  return !c || c->effectiveRenderMode() != RenderMode::WorldSpace;
}

bool ScreenPointToRay(Vector2 p, const GameObject* element, Ray& out) {
  Canvas* canvas = Canvas::Of(element);
  if (!canvas || canvas->effectiveRenderMode() != RenderMode::WorldSpace) {
    // From far in front of every screen canvas, straight in.
    out = Ray({p.x, p.y, -100000.0f}, Vector3::forward());
    return true;
  }
  Camera* camera = canvas->eventCamera();
  if (!camera) return false;
  out = camera->ScreenPointToRay({p.x, p.y, 0.0f});
  return true;
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 p, Vector3& world) {
  Ray ray;
  if (!ScreenPointToRay(p, rect.gameObject(), ray)) return false;
  Vector3 normal = rect.transform().forward();
  float along = Vector3::Dot(ray.direction, normal);
  // A ray almost parallel to the plane has no usable hit, and dividing by a near-zero value would
  // throw the point far away.
  if (std::fabs(along) < 1e-6f) return false;
  float enter = Vector3::Dot(rect.transform().position() - ray.origin, normal) / along;
  // A negative distance means the plane lies behind the ray's origin.
  if (enter < 0.0f) return false;
  world = ray.GetPoint(enter);
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 p, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, p, world)) return false;
  Vector3 l = rect.transform().InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 p) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, p, local) && rect.rect().Contains(local);
}

bool WorldToScreenPoint(const Vector3& world, const GameObject* element, Vector2& screen) {
  if (IsOverlay(element)) {
    screen = {world.x, world.y};
    return true;
  }
  // The canvas can't be null here, because IsOverlay returns true when there is none.
  Camera* camera = Canvas::Of(element)->eventCamera();
  if (!camera) return false;
  Vector3 s = camera->WorldToScreenPoint(world);
  screen = {s.x, s.y};
  // The screen position is written even for a point behind the camera, so callers must check the
  // result before using it.
  return s.z > 0.0f;
}

}  // namespace RectTransformUtility
