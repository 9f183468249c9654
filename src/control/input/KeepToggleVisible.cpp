/*
 * Scrolls a horizontal list so that the toggle switched on in a group can be seen. A value change
 * of a child toggle leads from OnToggleChanged through GetActiveIndex to OnIndexChanged, which
 * lets Scroll search for a position and then writes the result. The search moves the real view at
 * each probe, because the visible cells are read from the view itself.
 */
#include "control/input/KeepToggleVisible.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "toolkit/ui/ToggleGroupExtended.h"
#include "toolkit/ui/UIExtensions.h"

float KeepToggleVisible::Scroll(int i, int n, float p, float step, const std::function<IntRange(float)>& visibleAt) {
  const IntRange visible = visibleAt(p);
  if (i >= visible.min && i <= visible.max) {
    // An end cell that is already visible still pulls the list to its very end; other visible
    // cells leave p alone.
    if (i == 0 && p > 0.0f) return 0.0f;
    if (i == n - 1 && p < 1.0f) return 1.0f;
    return p;
  }
  if (i == 0) return 0.0f;
  if (i == n - 1) return 1.0f;
  // A step of zero or less would keep the loops below from ever finishing. While the list has
  // cells, the -1 that GetActiveIndex gives for an absent toggle also leaves p unchanged.
  if (i < 1 || i > n - 2 || step <= 0.0f) return p;
  // Until the cell is in view or the list is at its end.
  if (i > visible.max) {
    while (p < 1.0f && visibleAt(p).max < i) p = std::min(p + step, 1.0f);
  } else {
    while (p > 0.0f && visibleAt(p).min > i) p = std::max(p - step, 0.0f);
  }
  return p;
}

int KeepToggleVisible::GetActiveIndex(const Toggle& toggle) const {
  const ToggleGroupExtended* group = toggleGroup.Get();
  if (!group) return -1;
  std::vector<Toggle*> shown = group->ActiveToggles();
  std::erase_if(shown, [](Toggle* t) { return !t->interactable(); });
  std::stable_sort(shown.begin(), shown.end(), [](Toggle* a, Toggle* b) {
    return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
  });
  const auto it = std::find(shown.begin(), shown.end(), &toggle);
  return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

void KeepToggleVisible::OnIndexChanged(int index) {
  ScrollRect* view = scrollRect.Get();
  if (!view) return;
  const int n = UIExtensions::ActiveContentChildren(*view);
  // With a relative viewport size of 0.55 and 10 children, one step is 0.05. The added 1 keeps the
  // divisor above zero for an empty list.
  const float step = UIExtensions::RelativeViewportSize(*view) / static_cast<float>(n + 1);
  const float p = Scroll(index, n, view->horizontalNormalizedPosition(), step, [view](float at) {
    view->SetHorizontalNormalizedPosition(at);
    return UIExtensions::GetVisibleCells(*view);
  });
  // Scroll may return a position it never probed, such as an end, so the result must still be
  // written.
  view->SetHorizontalNormalizedPosition(p);
}

void KeepToggleVisible::OnToggleChanged(bool) {
  if (const ToggleGroupExtended* group = toggleGroup.Get())
    for (Toggle* t : group->OnToggles()) OnIndexChanged(GetActiveIndex(*t));
}

void KeepToggleVisible::OnEnable() {
  // Toggles are gathered at enabling; a child added later has no listener until the next enabling.
  for (Toggle* t : gameObject()->GetComponentsInChildren<Toggle>())
    listening_.emplace_back(t, t->onValueChanged.AddListener([this](bool on) { OnToggleChanged(on); }));
}

void KeepToggleVisible::OnDisable() {
  for (auto& [t, token] : listening_)
    if (Toggle* toggle = t.Get()) toggle->onValueChanged.RemoveListener(token);
  listening_.clear();
}

void KeepToggleVisible::OnValidate() {
  if (!scrollRect) scrollRect = GetComponent<ScrollRect>();
  if (!toggleGroup) toggleGroup = GetComponent<ToggleGroupExtended>();
}

void KeepToggleVisible::DescribeType(Reflect::TypeBuilder<KeepToggleVisible>& t) {
  t.Base<Component>();
  t.Field("toggleGroup", &KeepToggleVisible::toggleGroup);
  t.Field("scrollRect", &KeepToggleVisible::scrollRect);
}

REGISTER_TYPE(KeepToggleVisible)
