/*
 * Tests one screen point against the drawn graphics and appends a result for each one hit. The
 * point becomes a ray, which is cut with the plane of each graphic; the cut is then checked
 * against the rectangle, the canvas groups and the clip area. Results keep the order of the list
 * given and are not sorted here.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiDrawOrder.h"

GraphicRaycaster* GraphicRaycaster::For(const GameObject* g) {
  // A disabled raycaster is passed over, so its graphics belong to the next enabled one further
  // up.
  for (Canvas* c = Canvas::Of(g); c; c = Canvas::Of(c->gameObject()->parent()))
    if (auto* r = c->GetComponent<GraphicRaycaster>(); r && r->enabled()) return r;
  return nullptr;
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, const std::vector<DrawnGraphic>& order,
                               std::vector<RaycastResult>& out) {
  Canvas* own = GetComponent<Canvas>();
  if (!own || !own->isActiveAndEnabled()) return;
  bool overlay = own->effectiveRenderMode() != RenderMode::WorldSpace;
  Ray ray;
  if (!RectTransformUtility::ScreenPointToRay(screenPoint, gameObject(), ray)) return;
  for (const DrawnGraphic& d : order) {
    Graphic& g = *d.graphic;
    if (!g.raycastTarget || For(g.gameObject()) != this) continue;
    RectTransform* rt = g.rectTransform();
    if (!rt) continue;
    // Cuts the ray with the graphic's plane: a plane 10 ahead of the origin, met head on, gives
    // along 1 and enter 10. A ray nearly parallel to the plane is dropped before the division, and
    // a negative enter lies behind the origin.
    Vector3 normal = g.transform().forward();
    float along = Vector3::Dot(ray.direction, normal);
    if (std::fabs(along) < 1e-6f || (ignoreReversedGraphics && along <= 0.0f)) continue;
    float enter = Vector3::Dot(g.transform().position() - ray.origin, normal) / along;
    if (enter < 0.0f) continue;
    Vector3 world = ray.GetPoint(enter);
    Vector3 local = g.transform().InverseTransformPoint(world);
    if (!rt->rect().Contains({local.x, local.y}) || !g.IsRaycastLocationValid({local.x, local.y})) continue;
    if (!CanvasGroup::Of(g.gameObject()).blocksRaycasts) continue;
    Rect clip;
    Matrix4x4 toPlane = UiDrawOrder::WorldToCanvasPlane(*d.canvas, overlay);
    Vector3 onPlane = toPlane.MultiplyPoint3x4(world);
    if (UiDrawOrder::ClipRect(g, toPlane, clip) && !clip.Contains({onPlane.x, onPlane.y})) continue;
    RaycastResult r;
    r.gameObject = g.gameObject();
    r.module = this;
    r.distance = overlay ? 0.0f : enter;
    r.depth = d.depth;
    r.sortingOrder = d.sortingOrder;
    r.overlay = d.overlay;
    r.worldPosition = world;
    r.screenPosition = screenPoint;
    out.push_back(r);
  }
}

void GraphicRaycaster::DescribeType(Reflect::TypeBuilder<GraphicRaycaster>& t) {
  t.Base<Component>();
  t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

REGISTER_TYPE(GraphicRaycaster)
