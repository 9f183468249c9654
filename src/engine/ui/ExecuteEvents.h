#pragma once
// Delivering an event to the handlers of an object:
//
//   ExecuteEvents::Execute(target, data, &IPointerClickHandler::OnPointerClick);
//
// Execute calls every active and enabled handler component on the object;
// GetEventHandler finds the first object at or above one that has a
// handler; ExecuteHierarchy delivers to that object. Handlers may destroy
// objects: later handlers of a destroyed object are skipped.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace ExecuteEvents {

template <class H>
bool HasHandler(const GameObject& g) {
  for (Component* c : g.GetComponents<Component>())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
  return false;
}

template <class H, class D, class E>
bool Execute(GameObject* target, E& data, void (H::*method)(D&)) {
  if (!target) return false;
  std::vector<Handle<Component>> handlers;
  for (Component* c : target->GetComponents<Component>())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) handlers.emplace_back(c);
  for (const auto& h : handlers) {
    Component* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    (dynamic_cast<H*>(c)->*method)(data);
  }
  return !handlers.empty();
}

template <class H>
GameObject* GetEventHandler(GameObject* g) {
  for (; g; g = g->parent())
    if (HasHandler<H>(*g)) return g;
  return nullptr;
}

// The object that handled it (empty if none, or destroyed by its handler).
template <class H, class D, class E>
Handle<GameObject> ExecuteHierarchy(GameObject* target, E& data, void (H::*method)(D&)) {
  Handle<GameObject> handler = GetEventHandler<H>(target);
  if (handler) Execute(handler.Get(), data, method);
  return handler;
}

}  // namespace ExecuteEvents
