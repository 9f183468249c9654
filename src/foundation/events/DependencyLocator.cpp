/*
 * Keeps one locator component reachable through a static handle, making a new one whenever that
 * handle reads as empty.
 */
#include "foundation/events/DependencyLocator.h"

DependencyLocator& DependencyLocator::Live() {
  DependencyLocator* live = dependencyLocator.Get();
  if (!live) {
    live = GameObject::Create("DependencyLocator")->AddComponent<DependencyLocator>();
    dependencyLocator = live;
  }
  return *live;
}

void DependencyLocator::DescribeType(Reflect::TypeBuilder<DependencyLocator>& t) { t.Base<Component>(); }

REGISTER_TYPE(DependencyLocator)
