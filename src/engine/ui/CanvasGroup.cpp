/*
 * Folds the groups from an object up to its topmost ancestor into one result, computed afresh on
 * each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

CanvasGroup::Combined CanvasGroup::Of(const GameObject* g) {
  Combined c;
  for (; g; g = g->parent()) {
    bool stop = false;
    g->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
      if (!group->enabled()) return;
      // Clamped before multiplying, so 0.5 below a group of 1.5 gives 0.5, not 0.75.
      c.alpha *= Mathf::Clamp01(group->alpha);
      c.interactable = c.interactable && group->interactable;
      c.blocksRaycasts = c.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    });
    // Tested after all groups on this object are counted, so ignoreParentGroups cuts off ancestors
    // but not groups beside it.
    if (stop) break;
  }
  return c;
}

void CanvasGroup::DescribeType(Reflect::TypeBuilder<CanvasGroup>& t) {
  t.Base<Component>();
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

REGISTER_TYPE(CanvasGroup)
