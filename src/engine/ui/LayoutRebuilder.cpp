/*
 * Flattens the active part of an object tree into two lists and drives the four layout passes over
 * them. Gather recurses once, adding controllers on the way down and elements on the way back up,
 * so plain forward loops in LayoutWalk::Rebuild give each pass its order. RolesOf remembers per
 * class which layout interfaces it has, and that memory outlives the lists, which are refilled on
 * each rebuild.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutRebuilder {

// The key is the address of the type_info. Should one class have two such addresses, it merely
// gets a second entry with the same roles.
LayoutWalk::Roles LayoutWalk::RolesOf(const Component& c) {
  // Most components of an interface are of a handful of classes, and most
  // of those play no part in layout: a failed cross cast walks every base.
  const std::type_info* type = &typeid(c);
  for (const auto& [known, roles] : roles_)
    if (known == type) return roles;
  Component& any = const_cast<Component&>(c);
  Roles r;
  r.element = dynamic_cast<ILayoutElement*>(&any) != nullptr;
  r.controller = dynamic_cast<ILayoutController*>(&any) != nullptr;
  r.self = dynamic_cast<ILayoutSelfController*>(&any) != nullptr;
  roles_.emplace_back(type, r);
  return r;
}

void LayoutWalk::Gather(GameObject& g) {
  if (!g.activeInHierarchy() || g.isDestroyRequested()) return;
  const auto& components = g.components();
  // Self-sizing controllers first, then the object's groups, then below.
  auto self = controllers_.end() - controllers_.begin();
  for (const auto& c : components)
    if (!c->isDestroyRequested() && c->enabled())
      if (const Roles r = RolesOf(*c); r.controller) {
        // The slot for self-sizing controllers is kept as an index because an insert may move the
        // storage. With P already listed, components G (group), S1, S2 (self) give P, S1, S2, G.
        auto* lc = dynamic_cast<ILayoutController*>(c.get());
        if (r.self)
          controllers_.insert(controllers_.begin() + self++, lc);
        else
          controllers_.push_back(lc);
      }
  for (int i = 0; i < g.childCount(); ++i) Gather(*g.GetChild(i));
  for (const auto& c : components)
    if (!c->isDestroyRequested() && c->enabled() && RolesOf(*c).element)
      elements_.push_back(dynamic_cast<ILayoutElement*>(c.get()));
}

void LayoutWalk::Rebuild(GameObject& root) {
  elements_.clear();
  controllers_.clear();
  Gather(root);
  // The vertical axis starts only when all widths are set, so heights may depend on them.
  for (int axis = 0; axis < 2; ++axis) {
    for (ILayoutElement* e : elements_) {
      if (axis == 0)
        e->CalculateLayoutInputHorizontal();
      else
        e->CalculateLayoutInputVertical();
    }
    for (ILayoutController* c : controllers_) {
      if (axis == 0)
        c->SetLayoutHorizontal();
      else
        c->SetLayoutVertical();
    }
  }
}

void Rebuild(GameObject& root) { LayoutWalk().Rebuild(root); }

}  // namespace LayoutRebuilder
