/*
 * Flattens canvases into one list of graphics in drawing order and works out the rectangle that
 * clips a graphic. Collect walks each root canvas, queues nested canvases that sort on their own,
 * then sorts the batches and joins their contents. ClipRect works separately, in the plane whose
 * matrix WorldToCanvasPlane supplies.
 */
#include "engine/ui/UiDrawOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace UiDrawOrder {
namespace {

struct Batch {
  Canvas* canvas;
  bool overlay;
  int sortingOrder;
  // Index into the collected contents, which stay in discovery order while the batches are sorted.
  size_t sequence;
};

// Graphics of one canvas, stopping at nested canvases drawn on their own.
void Walk(GameObject& g, Canvas& canvas, bool isRoot, std::vector<Canvas*>& nested, std::vector<Graphic*>& out) {
  if (!g.activeInHierarchy() || g.isDestroyRequested()) return;
  // The starting object is exempt, or a queued canvas would find itself, queue itself again and
  // never be walked.
  if (!isRoot) {
    if (Canvas* c = g.GetComponent<Canvas>()) {
      if (!c->enabled()) return;  // a switched-off canvas hides what it holds
      if (c->overrideSorting) {
        nested.push_back(c);
        return;
      }
    }
  }
  // An object's own graphics come before its children's, so children are drawn later. A disabled
  // graphic is left out, but its children are still visited.
  g.ForEachComponent<Graphic>([&](Graphic* graphic) {
    if (graphic->enabled()) out.push_back(graphic);
  });
  for (int i = 0; i < g.childCount(); ++i) Walk(*g.GetChild(i), canvas, false, nested, out);
}

bool HidesOwnGraphic(const Graphic& g) {
  Mask* m = g.GetComponent<Mask>();
  return m && m->enabled() && !m->showMaskGraphic;
}

}  // namespace

std::vector<DrawnGraphic> Collect(const std::vector<Canvas*>& canvases) {
  std::vector<Batch> batches;
  std::vector<Canvas*> pending;
  for (Canvas* c : canvases)
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) pending.push_back(c);
  std::vector<std::pair<Canvas*, std::vector<Graphic*>>> contents;
  // Walk appends nested canvases to pending, so the list grows during this loop. An index and a
  // copied pointer survive the vector's reallocation, where an iterator would not.
  for (size_t i = 0; i < pending.size(); ++i) {
    Canvas* c = pending[i];
    std::vector<Graphic*> graphics;
    Walk(*c->gameObject(), *c, true, pending, graphics);
    bool overlay = c->effectiveRenderMode() != RenderMode::WorldSpace;
    batches.push_back({c, overlay, c->sortingOrder, i});
    contents.emplace_back(c, std::move(graphics));
  }
  // World-space batches come first, then lower sorting orders. Ties keep discovery order: roots as
  // given, then nested canvases. Roots A (0) and B (1) with a nested N (5) in A, all overlays,
  // come out as A, B, N.
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.sortingOrder < b.sortingOrder;
  });
  std::vector<DrawnGraphic> out;
  for (const Batch& b : batches)
    for (Graphic* g : contents[b.sequence].second)
      out.push_back({g, b.canvas, static_cast<int>(out.size()), b.overlay, b.sortingOrder, HidesOwnGraphic(*g)});
  return out;
}

// Overlay canvases use world coordinates as their plane directly; others are measured in the
// canvas's local space.
Matrix4x4 WorldToCanvasPlane(const Canvas& canvas, bool overlay) {
  return overlay ? Matrix4x4::identity() : canvas.transform().worldToLocalMatrix();
}

// Intersects the rectangles of all enabled masks from the graphic's own object up to the root.
// Returns false and leaves out untouched when there is none.
bool ClipRect(const Graphic& graphic, const Matrix4x4& worldToPlane, Rect& out) {
  bool clipped = false;
  for (const GameObject* g = graphic.gameObject(); g; g = g->parent()) {
    bool masks = false;
    if (auto* m = g->GetComponent<RectMask2D>(); m && m->enabled()) masks = true;
    if (auto* m = g->GetComponent<Mask>(); m && m->enabled()) masks = true;
    RectTransform* rt = masks ? RectTransform::Of(g) : nullptr;
    if (!rt) continue;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Takes the box around the four transformed corners, so a rotated mask clips to its
    // axis-aligned bounds.
    Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector3& c : corners) {
      Vector3 p = worldToPlane.MultiplyPoint3x4(c);
      lo = Vector2::Min(lo, {p.x, p.y});
      hi = Vector2::Max(hi, {p.x, p.y});
    }
    Rect r = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    if (clipped) {
      float x0 = std::max(out.xMin(), r.xMin()), y0 = std::max(out.yMin(), r.yMin());
      float x1 = std::min(out.xMax(), r.xMax()), y1 = std::min(out.yMax(), r.yMax());
      // Masks that do not overlap give an empty rectangle, not a negative one: spans 0 to 10 and
      // 20 to 30 give x0 = 20 and x1 = 10, and the right edge is raised to 20.
      out = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    } else {
      out = r;
      clipped = true;
    }
  }
  return clipped;
}

}  // namespace UiDrawOrder
