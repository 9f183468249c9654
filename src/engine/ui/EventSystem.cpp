/*
 * Holds the interface's selection, gathers and orders what lies under a screen point, and drives
 * the input module each frame. Enabling registers the component with UiSystem, which decides which
 * one is current; the others skip their updates. Selection changes are sent as a deselect followed
 * by a select, both with the same event data.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiSystem.h"

EventSystem* EventSystem::current() {
  UiSystem* ui = UiSystem::Find();
  return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* g, BaseEventData* data) {
  // Handlers run inside this method, so a nested call from OnSelect or OnDeselect is refused and
  // logged rather than interleaved with the outer change.
  if (selecting_) {
    Log::Error("Attempting to select {0} while already selecting an object.", g ? g->name() : std::string("nothing"));
    return;
  }
  if (g == selected_.Get()) return;
  selecting_ = true;
  BaseEventData own(this);
  BaseEventData& e = data ? *data : own;
  ExecuteEvents::Execute(selected_.Get(), e, &IDeselectHandler::OnDeselect);
  // Changed between the two events: OnDeselect handlers still see the old selection, OnSelect
  // handlers the new one.
  selected_ = g;
  // Selecting nothing leaves lastSelected_ as it was, so the previous control can still be found.
  if (g) lastSelected_ = g;
  ExecuteEvents::Execute(g, e, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  out.clear();
  std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  std::vector<DrawnGraphic> order = UiDrawOrder::Collect(canvases);
  for (Canvas* c : canvases)
    if (auto* r = c->GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled())
      r->Raycast(screenPoint, order, out);
  // Overlay hits come first, then higher sorting order, higher depth and shorter distance. An
  // overlay hit of order 0 therefore beats a world hit of order 5. Full ties keep the order in
  // which the raycasters added them.
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = module_.GetPointerData(pointerId);
  return d && d->pointerEnter;
}

void EventSystem::OnEnable() { UiSystem::Of().Register(*this); }

void EventSystem::OnDisable() {
  // The module lets go of its state before this system is unregistered.
  module_.Release();
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
}

void EventSystem::Start() {
  if (GameObject* first = firstSelectedGameObject.Get()) SetSelectedGameObject(first);
}

void EventSystem::Update() {
  if (current() != this) return;
  module_.Process(*this, UiSystem::Of().input(), Time::realtimeSinceStartup());
}

void EventSystem::DescribeType(Reflect::TypeBuilder<EventSystem>& t) {
  t.Base<Component>();
  t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
  t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  t.Field("inputActionsPerSecond", &EventSystem::inputActionsPerSecond);
  t.Field("repeatDelay", &EventSystem::repeatDelay);
}

REGISTER_TYPE(EventSystem)
