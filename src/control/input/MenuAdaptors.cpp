/*
 * Menu components for navigation, selection and clicks, which work independently of one another.
 * NavigationFallback merges the authored targets into its lists once, and a routine started at
 * each enabling replaces unusable targets a frame later. GamepadMenuController lets its Selectable
 * base handle an event first and then adds its own. The remaining ones pass a single call on to a
 * button or to the event system.
 */
#include "control/input/MenuAdaptors.h"

#include <stdexcept>
#include <string>

#include "control/input/InputHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/SceneEventImpl.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

// --- NavigationFallback ---

namespace {
// The result refers into n and must not outlive it. Set writes through it into the widget's own
// navigation, while Get reads from a local copy and so works on a const widget.
Handle<Selectable>& NavigationTarget(Navigation& n, NavigationFallback::Direction d) {
  switch (d) {
    case NavigationFallback::Direction::Up: return n.selectOnUp;
    case NavigationFallback::Direction::Down: return n.selectOnDown;
    case NavigationFallback::Direction::Left: return n.selectOnLeft;
    case NavigationFallback::Direction::Right: return n.selectOnRight;
  }
  // A value cast from a number outside the enum, such as 7, matches no case and ends here.
  throw std::out_of_range("NavigationFallback.Direction " + std::to_string(static_cast<int>(d)) +
                          " is not Up, Down, Left or Right");
}

// Tests the object's own active flag, not its parents', so a target under a hidden parent can
// still count as usable. Null counts as unusable.
bool NavigationUsable(const Selectable* s) { return s && s->gameObject()->activeSelf() && s->interactable(); }
}  // namespace

Selectable* NavigationFallback::Get(const Selectable& selectable, Direction direction) {
  Navigation n = selectable.navigation;
  return NavigationTarget(n, direction).Get();
}

void NavigationFallback::Set(Selectable& selectable, Direction direction, Selectable* target) {
  NavigationTarget(selectable.navigation, direction) = target;
}

// Apply overwrites the widget's navigation, so the authored target has to be kept in the list to
// be found again. If Up points to A and its list holds B and C, the list becomes A, B, C, and A is
// the first candidate whenever the current target is unusable.
void NavigationFallback::Initialize() {
  if (const Selectable* s = selectable.Get()) {
    for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
      Selectable* authored = Get(*s, d);
      if (!authored) continue;
      std::vector<Handle<Selectable>>* list = nullptr;
      for (auto& e : fallbacks.entries)
        if (e.key == d) list = &e.value;
      // The pointer is taken from the entry just added and used before the next direction adds
      // another, which could invalidate it.
      if (!list) list = &fallbacks.entries.emplace_back(decltype(fallbacks)::Entry{d, {}}).value;
      list->insert(list->begin(), authored);
    }
  }
  // Set even when there is no selectable, so OnEnable does not merge the targets of one assigned
  // afterwards.
  initialized = true;
}

void NavigationFallback::Apply() {
  Selectable* s = selectable.Get();
  if (!s) return;
  for (const auto& [d, list] : fallbacks.entries) {
    // A usable current target stays, even if it is a fallback and an earlier candidate has become
    // usable again. When no candidate is usable, the old target stays as well.
    if (NavigationUsable(Get(*s, d))) continue;
    for (const Handle<Selectable>& candidate : list)
      if (NavigationUsable(candidate.Get())) {
        Set(*s, d, candidate.Get());
        break;
      }
  }
}

void NavigationFallback::OnEnable() {
  if (!initialized) Initialize();
  StartRoutine(DelayedActionSequence());
}

Routine NavigationFallback::DelayedActionSequence() {
  // The frame's delay lets the check see active and interactable states that are set during the
  // rest of the enabling frame.
  co_await NextFrame();
  Apply();
}

void NavigationFallback::OnValidate() {
  if (!selectable) selectable = GetComponent<Selectable>();
}

void NavigationFallback::DescribeType(Reflect::TypeBuilder<NavigationFallback>& t) {
  t.Base<Component>();
  t.Field("selectable", &NavigationFallback::selectable);
  t.Field("fallbacks", &NavigationFallback::fallbacks);
  t.Field("initialized", &NavigationFallback::initialized);
}

// --- GamepadMenuController ---

void GamepadMenuController::OnMove(AxisEventData& e) {
  Selectable::OnMove(e);
  if (InputHelper::HasGamepadAttached()) onMoved.Invoke(e.moveDir);
}

void GamepadMenuController::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (InputHelper::HasGamepadAttached()) lastPressTime = Time::realtimeSinceStartup();
}

void GamepadMenuController::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  // A release 0.3 s after the press invokes onClicked, one at exactly 0.5 s does not. Real time
  // keeps this limit the same when game time is slowed or paused.
  if (InputHelper::HasGamepadAttached() && !e.pointerPress.Get() &&
      Time::realtimeSinceStartup() - lastPressTime < kClickTime)
    onClicked.Invoke();
}

void GamepadMenuController::DescribeType(Reflect::TypeBuilder<GamepadMenuController>& t) {
  t.Base<Selectable>();
  t.Field("onClicked", &GamepadMenuController::onClicked);
  t.Field("onMoved", &GamepadMenuController::onMoved);
}

// --- ButtonProxy, DeselectButtonHandler, BindableEventSystemSelection ---

void ButtonProxy::OnClick() {
  // Without a Button no click is sent, even if another component of the object handles pointer
  // clicks.
  if (!GetComponent<Button>()) return;
  // Exactly as a pointer's click: the button decides whether it takes it.
  PointerEventData data(EventSystem::current());
  ExecuteEvents::Execute(gameObject(), data, &IPointerClickHandler::OnPointerClick);
}

void ButtonProxy::DescribeType(Reflect::TypeBuilder<ButtonProxy>& t) {
  t.Base<Component>();
  t.Method("OnClick", &ButtonProxy::OnClick);
}

void DeselectButtonHandler::OnDeselect(BaseEventData&) {
  // Borrows the button's reaction to a lost application focus; the application itself keeps its
  // focus.
  if (Button* b = button.Get()) b->OnApplicationFocus(false);
}

void DeselectButtonHandler::OnValidate() {
  if (!button) button = GetComponent<Button>();
}

void DeselectButtonHandler::DescribeType(Reflect::TypeBuilder<DeselectButtonHandler>& t) {
  t.Base<Component>();
  t.Field("button", &DeselectButtonHandler::button);
}

void BindableEventSystemSelection::OnIsSelectedChanged(bool value) {
  EventSystem* e = EventSystem::current();
  // Acts just on true: a flag that turns false leaves the selection where it is. An object that is
  // already selected is not selected a second time.
  if (value && e && gameObject()->activeInHierarchy() && e->currentSelectedGameObject() != gameObject())
    e->SetSelectedGameObject(gameObject());
}

void BindableEventSystemSelection::DescribeType(Reflect::TypeBuilder<BindableEventSystemSelection>& t) {
  t.Base<BindableBehaviour>();
  t.Field("isSelected", &BindableEventSystemSelection::isSelected);
  // Bound by name to `isSelected`: the binding finds only non-public handlers.
  t.Method("OnIsSelectedChanged", &BindableEventSystemSelection::OnIsSelectedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(NavigationFallback)
REGISTER_TYPE(GamepadMenuController)
REGISTER_TYPE(ButtonProxy)
REGISTER_TYPE(DeselectButtonHandler)
REGISTER_TYPE(BindableEventSystemSelection)
