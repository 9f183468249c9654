/*
 * Measures a scroll view along its scrolling axis, converts scroll positions to cell indices, and
 * offers small helpers for opacity and stacking order. A cell is an active direct child of the
 * content, and every cell is taken to cover an equal share of it, whatever its real size.
 * GetVisibleCells combines the viewport ratio with PositionToCell; nothing is cached, so results
 * follow the current layout.
 */
#include "toolkit/ui/UIExtensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace {
// The vertical extent when the view scrolls vertically, else the horizontal.
float Extent(const RectTransform* rt, bool vertical) {
  if (!rt) return 0.0f;
  Rect r = rt->rect();
  return vertical ? r.height : r.width;
}
}  // namespace

float UIExtensions::ContentExtent(const ScrollRect& view) { return Extent(view.content.Get(), view.vertical); }

float UIExtensions::ViewportExtent(const ScrollRect& view) { return Extent(view.viewRect(), view.vertical); }

float UIExtensions::RelativeViewportSize(const ScrollRect& view) { return ViewportExtent(view) / ContentExtent(view); }

int UIExtensions::ActiveContentChildren(const ScrollRect& view) {
  RectTransform* content = view.content.Get();
  if (!content) return 0;
  GameObject* g = content->gameObject();
  int n = 0;
  for (int i = 0; i < g->childCount(); ++i)
    if (g->GetChild(i)->activeSelf()) ++n;
  return n;
}

int UIExtensions::PositionToCell(const ScrollRect& view, float p) {
  const int m = ActiveContentChildren(view);
  // Without this the upper limit below would be -1, under the lower one, which std::clamp does not
  // allow.
  if (m == 0) return 0;
  // With 10 cells, p = 0.25 gives cell 2; p = 1 gives 10, which is limited to 9.
  float cell = std::floor(static_cast<float>(m) * p);
  // NaN passes through the clamp, and converting it to int is undefined.
  if (std::isnan(cell)) return 0;
  return static_cast<int>(std::clamp(cell, 0.0f, static_cast<float>(m - 1)));
}

IntRange UIExtensions::GetVisibleCells(const ScrollRect& view) {
  const int m = ActiveContentChildren(view);
  if (m == 0) return {0, -1};
  const float v = RelativeViewportSize(view);
  const float s = 1.0f / static_cast<float>(m);
  const float fits = s > 0.0f ? std::ceil(v / s) : 1.0f;
  // Three cells in a viewport 1.2 times the content give ceil(3.6) = 4, more than there are, so
  // all three are visible.
  if (static_cast<float>(m) < fits) return {0, m - 1};
  if (view.horizontal == view.vertical)
    Log::Error("ScrollRect must be either vertical or horizontal to GetVisibleCells");
  const float p = view.vertical ? 1.0f - view.verticalNormalizedPosition() : view.horizontalNormalizedPosition();
  const float h = v / 2.0f;
  // e is the centre of the visible window and runs from h to 1 - h. With 10 cells, v = 0.35 and p
  // = 0.5, the window is 0.325 to 0.675, touching cells 3 to 6; dropping the cut ones at both ends
  // leaves 4 to 5.
  const float e = std::clamp(h + (1.0f - 2.0f * h) * p, 0.0f, 1.0f);
  int first = PositionToCell(view, e - h);
  int last = PositionToCell(view, e + h);
  // Only cells in full view count.
  if (p < 1.0f - s) --last;
  if (p > s) ++first;
  return {first, last};
}

void UIExtensions::SetAlpha(Graphic& graphic, float value) { graphic.color.a = value; }

// Gives false when there is no UI system, no current event system or no hit. The component's x and
// y are used directly as the raycast point, and only the first hit is considered.
bool UIExtensions::ValidateSortOrder(const Component& component) {
  UiSystem* ui = UiSystem::Find();
  EventSystem* events = ui ? ui->currentEventSystem() : nullptr;
  if (!events) return false;
  Vector3 p = component.transform().position();
  std::vector<RaycastResult> hits;
  events->RaycastAll({p.x, p.y}, hits);
  if (hits.empty()) return false;
  GameObject* top = hits.front().gameObject.Get();
  if (!top) return false;
  return top->transform().IsChildOf(component.transform());
}
