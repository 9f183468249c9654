#pragma once
// An authored reference to a component and the scene object that carries it.
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

struct ComponentReference {
  Handle<GameObject> node;
  Handle<Component> component;

  // Both present and not destroyed.
  bool IsConfigured() const { return node.IsAlive() && component.IsAlive(); }
  // Authored at all: either reference was ever set (alive or not).
  bool IsSet() const { return node.IsAssigned() || component.IsAssigned(); }

  static void DescribeType(Reflect::TypeBuilder<ComponentReference>& t) {
    t.Field("node", &ComponentReference::node);
    t.Field("component", &ComponentReference::component);
  }
};
