/*
 * Combines gamepad, mouse and touch presence into one InputType set and publishes it through the
 * global event aggregator. While the singleton is enabled it listens to four Gamepads events, and
 * each of them ends in OnDeviceChanged, which refreshes the stored set and then announces it. The
 * static queries ask the devices directly and do not need the singleton.
 */
#include "control/input/InputHelper.h"

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

InputType InputHelper::CurrentInputTypes() {
  const InputHelper* helper = This().Get();
  // Without a singleton object the devices are read on the spot, so the caller gets a set either
  // way.
  return helper ? helper->inputTypes : GetCurrentInputTypes();
}

bool InputHelper::HasGamepadAttached() {
  const GamepadDevice* device = Gamepads::activeDevice();
  return device && device->isAttached();
}

bool InputHelper::HasMouseAttached() { return Input::mousePresent(); }

bool InputHelper::HasTouchControl() { return Input::touchSupported(); }

InputType InputHelper::GetCurrentInputTypes() {
  InputType kinds = InputType::None;
  if (HasGamepadAttached()) kinds = kinds | InputType::Gamepad;
  if (HasMouseAttached()) kinds = kinds | InputType::Mouse;
  if (HasTouchControl()) kinds = kinds | InputType::Touch;
  return kinds;
}

void InputHelper::OnEnable() {
  // An object that is not the singleton's instance subscribes to nothing, so a duplicate adds no
  // second announcement.
  if (!IsInstance()) return;
  attached_ = Gamepads::onDeviceAttached().Add(this, &InputHelper::OnDevice);
  detached_ = Gamepads::onDeviceDetached().Add(this, &InputHelper::OnDevice);
  active_ = Gamepads::onActiveDeviceChanged().Add(this, &InputHelper::OnDevice);
  facts_ = Gamepads::onDeviceFactsChanged().Add(this, &InputHelper::OnDeviceChanged);
  OnDeviceChanged();
}

void InputHelper::OnDisable() {
  // A zero attached_ stands for all four tokens: OnEnable returned early, or they were already
  // removed.
  if (!attached_) return;
  Gamepads::onDeviceAttached().Remove(attached_);
  Gamepads::onDeviceDetached().Remove(detached_);
  Gamepads::onActiveDeviceChanged().Remove(active_);
  Gamepads::onDeviceFactsChanged().Remove(facts_);
  attached_ = detached_ = active_ = facts_ = 0;
}

void InputHelper::OnDeviceChanged() {
  // Stored before publishing, so a subscriber that calls CurrentInputTypes during the event reads
  // the same set.
  inputTypes = GetCurrentInputTypes();
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Publish(inputTypes);
}

void InputHelper::DescribeType(Reflect::TypeBuilder<InputHelper>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
  // Not serialized, because enabling reads the set from the devices again.
  t.Field("inputTypes", &InputHelper::inputTypes).serialized = false;
}

REGISTER_TYPE(InputHelper)
