/*
 * Answers size queries for one object by asking its enabled layout elements and merging their
 * replies. The three size getters differ only in the lambda they hand to Property, which does the
 * choosing.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutUtility {
namespace {

template <class F>
float Property(const GameObject& g, F read) {
  float value = 0.0f;
  int priority = -1000000;
  for (Component* c : g.GetComponents<Component>()) {
    if (!c->enabled()) continue;
    auto* e = dynamic_cast<const ILayoutElement*>(c);
    if (!e) continue;
    float v = read(*e);
    // A negative answer is dropped before its priority counts, so it can't hide a lower one: -1 at
    // priority 1, with 40 and 60 at priority 0, yields 60.
    if (v < 0.0f) continue;
    int p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

float GetMinSize(const GameObject& g, int axis) {
  return Property(g, [axis](const ILayoutElement& e) { return e.GetMinSize(axis); });
}

float GetPreferredSize(const GameObject& g, int axis) {
  // Minimum and preferred may come from different elements; 50 and 30 give 50.
  return std::max(GetMinSize(g, axis),
                  Property(g, [axis](const ILayoutElement& e) { return e.GetPreferredSize(axis); }));
}

float GetFlexibleSize(const GameObject& g, int axis) {
  return Property(g, [axis](const ILayoutElement& e) { return e.GetFlexibleSize(axis); });
}

bool IsIgnored(const GameObject& g) {
  // One enabled ignorer saying yes is enough, whatever the others answer.
  for (Component* c : g.GetComponents<Component>())
    if (c->enabled())
      if (auto* i = dynamic_cast<const ILayoutIgnorer*>(c); i && i->IsIgnoringLayout()) return true;
  return false;
}

}  // namespace LayoutUtility
