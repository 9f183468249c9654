/*
 * Walks each hierarchy with parents before children, using the reflected fields of a component to
 * find its empty sibling handles. Each such handle is offered the other components of the object
 * in order until it accepts one. Filling and validating alternate component by component, so a
 * Validate may run while later components still have empty fields.
 */
#include "engine/core/Validation.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Scene.h"

namespace Validation {
namespace {

void FillSiblings(Component& component) {
  const Reflect::TypeInfo* type = Reflect::Registry::FindFor(component);
  if (!type || !type->fromComponent) return;
  void* object = type->fromComponent(&component);
  GameObject& owner = *component.gameObject();
  type->ForEachField(object, [&](const Reflect::FieldInfo& field, void* owningObject) {
    if (!field.sibling || !field.address) return;
    const Reflect::TypeInfo& ft = field.Type();
    if (ft.kind != Reflect::TypeKind::Handle) return;
    void* value = field.address(owningObject);
    // A reference set by hand is kept.
    if (ft.handleGet(value)) return;
    for (const auto& candidate : owner.components()) {
      if (candidate.get() == &component) continue;
      // The set itself is the type test: its result tells whether the candidate fits, so the first
      // fitting sibling wins.
      if (ft.handleSet(value, candidate.get())) {
        const Reflect::TypeInfo* ct = Reflect::Registry::FindFor(*candidate);
        Log::Warning("{0}: empty {1}.{2} now uses the {3} on the same object", owner.name(), type->name, field.name,
                     ct ? ct->name : std::string("component"));
        return;
      }
    }
  });
}

}  // namespace

void RunHierarchy(GameObject& root) {
  // Copy the list: a validation may add components.
  std::vector<Component*> components;
  for (const auto& c : root.components()) components.push_back(c.get());
  // Components added during this loop are not visited by it, but children added to the object are,
  // as the count below is read afresh.
  for (Component* c : components) {
    FillSiblings(*c);
    c->Validate();
  }
  for (int i = 0; i < root.childCount(); ++i) RunHierarchy(*root.GetChild(i));
}

void RunScene(Scene& scene) {
  for (GameObject* g : scene.GetRootGameObjects()) RunHierarchy(*g);
}

}  // namespace Validation
