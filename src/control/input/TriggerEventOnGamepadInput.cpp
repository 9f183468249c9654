/*
 * Polls the active gamepad each frame and feeds every listed control into its own PressState,
 * whose changes the base class turns into events. OnEnable takes over the buttons' present state,
 * Update follows it, and losing the gamepad input type or being disabled releases what is still
 * down. The states stay in the map between enablings, while their hooks last only as long as the
 * component is enabled.
 */
#include "control/input/TriggerEventOnGamepadInput.h"

#include <algorithm>

#include "control/input/InputHelper.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

const std::vector<GamepadControl>& TriggerEventOnGamepadInput::AnyButtonControls() {
  static const std::vector<GamepadControl> controls = {
      GamepadControl::Action1,     GamepadControl::Action2,      GamepadControl::Action3,
      GamepadControl::Action4,     GamepadControl::LeftBumper,   GamepadControl::LeftTrigger,
      GamepadControl::RightBumper, GamepadControl::RightTrigger, GamepadControl::Command,
      GamepadControl::DPadX,       GamepadControl::DPadY};
  return controls;
}

void TriggerEventOnGamepadInput::AddAnyButtons() {
  if (!anyButton) return;
  // Controls already listed are skipped, so running this from both OnValidate and Awake adds
  // nothing twice, and a control is polled once a frame.
  for (GamepadControl c : AnyButtonControls())
    if (std::find(inputControlTypes.begin(), inputControlTypes.end(), c) == inputControlTypes.end())
      inputControlTypes.push_back(c);
}

// Authored data is checked only in the authoring tool, so play fills the list too.
void TriggerEventOnGamepadInput::Awake() { AddAnyButtons(); }

void TriggerEventOnGamepadInput::OnEnable() {
  const GamepadDevice* device = InputHelper::HasGamepadAttached() ? Gamepads::activeDevice() : nullptr;
  for (GamepadControl c : inputControlTypes) {
    auto [it, made] = pressStates.try_emplace(c);
    // A button held while this is enabled, such as the one that opened a menu, is taken as down
    // without raising a press. Letting it go still raises the release.
    it->second.SetSilently(device && device->IsPressed(c));
  }
  for (auto& [c, state] : pressStates) Hook(state);
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe(
      {this, &TriggerEventOnGamepadInput::OnInputTypeChanged});
  // The input type may have changed while this was not subscribed, so the current one is applied
  // at once.
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
}

void TriggerEventOnGamepadInput::Update() {
  if (!InputHelper::HasGamepadAttached()) return;
  const GamepadDevice* device = Gamepads::activeDevice();
  if (!device) return;
  for (GamepadControl c : inputControlTypes) {
    const bool held = device->IsPressed(c);
    // On the first frame of a press the hold fires before the press itself. Two controls held
    // together fire it twice a frame.
    if (held) onHold.Invoke();
    StateFor(pressStates, c).SetValue(held);
  }
}

void TriggerEventOnGamepadInput::OnInputTypeChanged(InputType types) {
  // The hooks stay, since the component is still enabled and a returning gamepad must be heard
  // again.
  if ((types & InputType::Gamepad) == InputType::None) ReleaseAll(pressStates, false);
}

void TriggerEventOnGamepadInput::OnDisable() {
  ReleaseAll(pressStates, true);
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
      {this, &TriggerEventOnGamepadInput::OnInputTypeChanged});
}

void TriggerEventOnGamepadInput::OnValidate() {
  AddAnyButtons();
  MarkEvents();
}

void TriggerEventOnGamepadInput::DescribeType(Reflect::TypeBuilder<TriggerEventOnGamepadInput>& t) {
  t.Base<PressTrigger>();
  t.Field("inputControlTypes", &TriggerEventOnGamepadInput::inputControlTypes);
  t.Field("anyButton", &TriggerEventOnGamepadInput::anyButton);
}

REGISTER_TYPE(TriggerEventOnGamepadInput)
