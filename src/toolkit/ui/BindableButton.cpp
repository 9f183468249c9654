/*
 * Turns pointer, selection and submit input into state flags, and the flags into events, a shown
 * state and clicks. Input handlers set or clear a flag; a real change raises that flag's event,
 * and then the highest remaining flag goes into the observable state. Clicking and holding hang on
 * the Pressed event as ordinary listeners, attached while the component is enabled, whereas
 * interactability and focus follow the observable state. Submitting bypasses the flags and clicks
 * directly.
 */
#include "toolkit/ui/BindableButton.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventSystem.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Extensions.h"

namespace {
using U = int;
U Bits(ButtonState s) { return static_cast<U>(s); }
}  // namespace

// ---- States ----------------------------------------------------------------------

void BindableButton::ActivateState(ButtonState flag, bool raiseEvent) {
  if (Bits(flag) & ~Bits(supportedStates)) return;
  // A flag that is already set raises no second event, so hovering over a button that already has
  // the selection stays silent.
  if (Bits(flag) & ~Bits(activeStates)) {
    activeStates = static_cast<ButtonState>(Bits(activeStates) | Bits(flag));
    if (raiseEvent) GetEvent(flag).Invoke(true);
  }
  // Comes after the event, so listeners of the flag's event still see the previous shown state.
  // With Disabled set, adding Pressed leaves Disabled showing.
  state.SetValue(Extensions::GetHighestFlag(activeStates));
}

void BindableButton::DeactivateState(ButtonState flag, bool raiseEvent) {
  if (Bits(flag) & ~Bits(supportedStates)) return;
  // Clearing a flag that is not set raises nothing: if the button was disabled during a press, the
  // later pointer release finds Pressed gone and causes no click.
  if ((Bits(flag) & Bits(activeStates)) == Bits(flag)) {
    activeStates = static_cast<ButtonState>(Bits(activeStates) & ~Bits(flag));
    if (raiseEvent) GetEvent(flag).Invoke(false);
  }
  state.SetValue(Extensions::GetHighestFlag(activeStates));
}

void BindableButton::OverrideState(ButtonState flag) {
  // Dropped without events: listeners of Pressed or Selected are not told false here. A running
  // hold notices the new shown state by itself at its next check.
  activeStates = static_cast<ButtonState>(0);
  ActivateState(flag, true);
}

SceneEventOf<bool>& BindableButton::GetEvent(ButtonState flag) {
  switch (flag) {
    case ButtonState::Enabled: return onEnabled;
    case ButtonState::Selected: return onSelected;
    case ButtonState::Pressed: return onPressed;
    case ButtonState::Disabled: return onDisabled;
    case ButtonState::Hidden: return onHidden;
  }
  // A combination of flags or zero matches no case and ends up here.
  throw std::out_of_range("ButtonState " + std::to_string(Bits(flag)) + " is not one single state");
}

void BindableButton::Enable(bool enabled) { OverrideState(enabled ? ButtonState::Enabled : ButtonState::Disabled); }
void BindableButton::Enable() { OverrideState(ButtonState::Enabled); }
void BindableButton::Disable() { OverrideState(ButtonState::Disabled); }
void BindableButton::Hide() { OverrideState(ButtonState::Hidden); }
void BindableButton::Press() { ActivateState(ButtonState::Pressed, true); }
void BindableButton::Release() { DeactivateState(ButtonState::Pressed, true); }

EventToken BindableButton::AddListener(std::function<void()> listener) {
  return onClicked.AddListener(std::move(listener));
}
void BindableButton::RemoveListener(EventToken token) { onClicked.RemoveListener(token); }
EventToken BindableButton::AddListener(ButtonState s, std::function<void(bool)> listener) {
  return GetEvent(s).AddListener(std::move(listener));
}
void BindableButton::RemoveListener(ButtonState s, EventToken token) { GetEvent(s).RemoveListener(token); }

// ---- Clicks and holding ----------------------------------------------------------

void BindableButton::Click() {
  // Stamping the time first makes the elapsed time practically zero, so the check in Click(bool)
  // passes without a real press before it.
  lastPressTime = Time::realtimeSinceStartup();
  Click(false);
}

void BindableButton::Click(bool pressed) {
  // Relies on Disabled and Hidden having higher values than Pressed. A press made in those states
  // does not stamp lastPressTime either.
  if (Bits(state.Value()) > Bits(ButtonState::Pressed)) return;
  float now = Time::realtimeSinceStartup();
  if (pressed) {
    lastPressTime = now;
  } else if (now - lastPressTime < Constants::ClickTime) {
    onClicked.Invoke();
  }
}

void BindableButton::Hold(bool pressed) {
  // A new press replaces a hold that is still waiting, so two sequences never click side by side;
  // a release only stops it.
  if (sequenceHandle.IsValid()) StopRoutine(sequenceHandle);
  sequenceHandle = {};
  if (pressed) sequenceHandle = StartRoutine(MonitorHoldStateSequence());
}

Routine BindableButton::MonitorHoldStateSequence() {
  // Waits as long as a press may last to count as a click, so a short press clicks on release and
  // a longer one clicks from here, not both. Held for one second, it clicks at about 0.5, 0.7 and
  // 0.9 s.
  co_await WaitForSecondsRealtime(Constants::ClickTime);
  for (;;) {
    // Checked before each click, since the state can leave Pressed without a release event, as
    // when the button is disabled while held.
    if (!sequenceHandle.IsValid() || state.Value() != ButtonState::Pressed) {
      sequenceHandle = {};  // ends here; stopping itself is not needed
      co_return;
    }
    onClicked.Invoke();
    co_await WaitForSecondsRealtime(Constants::HoldIterationTime);
  }
}

// ---- Reaction to the shown state ---------------------------------------------------

void BindableButton::OnStateChanged(ButtonState value) {
  SetInteractable(Bits(value) < Bits(ButtonState::Disabled));
  // Showing Selected, for instance through hovering, also takes the event system's focus, unless
  // this object already has it.
  if (!captureSelection || value != ButtonState::Selected || !gameObject()->activeInHierarchy()) return;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() != gameObject()) es->SetSelectedGameObject(gameObject());
}

// ---- Lifecycle -------------------------------------------------------------------

void BindableButton::OnEnable() {
  clickListener_ = onPressed.AddListener([this](bool pressed) { Click(pressed); });
  // activateOnHold is read only here, so changing it takes effect at the next enabling.
  if (activateOnHold) holdListener_ = onPressed.AddListener([this](bool pressed) { Hold(pressed); });
  Selectable::OnEnable();
  EventSystem* es = EventSystem::current();
  // Picks up a focus gained before enabling, without raising onSelected. The state listener is
  // attached only afterwards; the Invoke below then hands it the resulting state once.
  if (es && es->currentSelectedGameObject() == gameObject()) ActivateState(ButtonState::Selected, false);
  stateListener_ = state.OnValueChanged.Add([this](ButtonState v) { OnStateChanged(v); });
  state.Invoke();
}

void BindableButton::OnDisable() {
  onPressed.RemoveListener(clickListener_);
  onPressed.RemoveListener(holdListener_);
  clickListener_ = holdListener_ = 0;
  // Cleared without events and after the press listeners are gone, so disabling in the middle of a
  // press does not count as a release and cannot click. The state listener is still attached and
  // sees the change.
  DeactivateState(ButtonState::Pressed, false);
  DeactivateState(ButtonState::Selected, false);
  Selectable::OnDisable();
  state.OnValueChanged.Remove(stateListener_);
  stateListener_ = 0;
}

// ---- Input -----------------------------------------------------------------------

void BindableButton::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  ActivateState(ButtonState::Pressed, true);
}

void BindableButton::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  DeactivateState(ButtonState::Pressed, true);
}

void BindableButton::OnPointerEnter(PointerEventData& e) {
  Selectable::OnPointerEnter(e);
  ActivateState(ButtonState::Selected, true);
}

void BindableButton::OnPointerExit(PointerEventData& e) {
  Selectable::OnPointerExit(e);
  DeactivateState(ButtonState::Selected, true);
}

void BindableButton::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateState(ButtonState::Selected, true);
}

void BindableButton::OnDeselect(BaseEventData& e) {
  Selectable::OnDeselect(e);
  DeactivateState(ButtonState::Selected, true);
}

void BindableButton::OnMove(AxisEventData& e) {
  Selectable::OnMove(e);
  // Navigating away ends a press as a release would, event included.
  if (Bits(activeStates) & Bits(ButtonState::Pressed)) DeactivateState(ButtonState::Pressed, true);
}

void BindableButton::OnSubmit(BaseEventData&) { Click(); }

void BindableButton::DescribeType(Reflect::TypeBuilder<BindableButton>& t) {
  t.Base<Selectable>();
  t.Field("supportedStates", &BindableButton::supportedStates);
  t.Field("onClicked", &BindableButton::onClicked);
  t.Field("onEnabled", &BindableButton::onEnabled);
  t.Field("onSelected", &BindableButton::onSelected);
  t.Field("onPressed", &BindableButton::onPressed);
  t.Field("onDisabled", &BindableButton::onDisabled);
  t.Field("onHidden", &BindableButton::onHidden);
  t.Field("showEvents", &BindableButton::showEvents);
  t.Field("activateOnHold", &BindableButton::activateOnHold);
  t.Field("captureSelection", &BindableButton::captureSelection);
  t.Field("activeStates", &BindableButton::activeStates);
  t.Field("state", &BindableButton::state);
  // Not saved, because it is a reading of the clock since startup and means nothing in another
  // run.
  t.Field("lastPressTime", &BindableButton::lastPressTime).serialized = false;
  // The casts choose the overload without parameters; Enable and Click each have one taking a bool
  // as well.
  t.Method("Enable", static_cast<void (BindableButton::*)()>(&BindableButton::Enable));
  t.Method("Disable", &BindableButton::Disable);
  t.Method("Hide", &BindableButton::Hide);
  t.Method("Press", &BindableButton::Press);
  t.Method("Release", &BindableButton::Release);
  t.Method("Click", static_cast<void (BindableButton::*)()>(&BindableButton::Click));
}

REGISTER_TYPE(BindableButton)
