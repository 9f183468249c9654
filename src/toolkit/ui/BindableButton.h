#pragma once
// A selectable control with a set of state flags (Enabled, Selected,
// Pressed, Disabled, Hidden) of which the highest set one is shown, an
// authored event per state, and click and press-and-hold detection on real
// time (so buttons work while the game is paused). A press released within
// 0.5 s clicks; with activateOnHold a held press clicks at 0.5 s and then
// every 0.2 s instead. While Disabled or Hidden shows, nothing clicks,
// though presses still set and clear the Pressed flag underneath.
#include <functional>

#include "engine/reflect/SceneEventImpl.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "foundation/rules/NeighbourEnumerations.h"

class BindableButton : public Selectable, public ISubmitHandler {
 public:
  ButtonState supportedStates = static_cast<ButtonState>(31);
  SceneEvent onClicked;
  SceneEventOf<bool> onEnabled;
  SceneEventOf<bool> onSelected;
  SceneEventOf<bool> onPressed;
  SceneEventOf<bool> onDisabled;
  SceneEventOf<bool> onHidden;
  ButtonState showEvents = static_cast<ButtonState>(0);  // for authoring only
  bool activateOnHold = false;
  bool captureSelection = true;
  ButtonState activeStates = ButtonState::Enabled;
  ObservableButtonState state{ButtonState::Enabled};
  RoutineHandle sequenceHandle;
  float lastPressTime = 0.0f;

  // Each clears every flag, then sets the new one, raising only its event.
  void Enable(bool enabled);
  void Enable();
  void Disable();
  void Hide();
  void Press();
  void Release();
  // As a submit: a click unless Disabled or Hidden shows.
  void Click();

  EventToken AddListener(std::function<void()> listener);
  void RemoveListener(EventToken token);
  // The event of one single state; anything else throws std::out_of_range.
  EventToken AddListener(ButtonState state, std::function<void(bool)> listener);
  void RemoveListener(ButtonState state, EventToken token);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<BindableButton>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ActivateState(ButtonState flag, bool raiseEvent);
  void DeactivateState(ButtonState flag, bool raiseEvent);
  void OverrideState(ButtonState flag);
  SceneEventOf<bool>& GetEvent(ButtonState flag);
  void Click(bool pressed);
  void Hold(bool pressed);
  Routine MonitorHoldStateSequence();
  void OnStateChanged(ButtonState value);

  EventToken clickListener_ = 0;
  EventToken holdListener_ = 0;
  EventToken stateListener_ = 0;
};
