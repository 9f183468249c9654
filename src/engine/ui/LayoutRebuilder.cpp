#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutRebuilder {
namespace {

bool Skip(const GameObject& g) { return !g.activeInHierarchy() || g.isDestroyRequested(); }

void Inputs(GameObject& g, int axis) {
  if (Skip(g)) return;
  for (int i = 0; i < g.childCount(); ++i) Inputs(*g.GetChild(i), axis);
  for (Component* c : g.GetComponents<Component>()) {
    if (!c->enabled()) continue;
    if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
      if (axis == 0)
        e->CalculateLayoutInputHorizontal();
      else
        e->CalculateLayoutInputVertical();
    }
  }
}

void Settings(GameObject& g, int axis) {
  if (Skip(g)) return;
  auto run = [axis](ILayoutController& c) {
    if (axis == 0)
      c.SetLayoutHorizontal();
    else
      c.SetLayoutVertical();
  };
  auto components = g.GetComponents<Component>();
  for (Component* c : components)
    if (c->enabled())
      if (auto* s = dynamic_cast<ILayoutSelfController*>(c)) run(*s);
  for (Component* c : components)
    if (c->enabled())
      if (auto* lc = dynamic_cast<ILayoutController*>(c); lc && !dynamic_cast<ILayoutSelfController*>(c)) run(*lc);
  for (int i = 0; i < g.childCount(); ++i) Settings(*g.GetChild(i), axis);
}

}  // namespace

void Rebuild(GameObject& root) {
  for (int axis = 0; axis < 2; ++axis) {
    Inputs(root, axis);
    Settings(root, axis);
  }
}

}  // namespace LayoutRebuilder
