/*
 * Scene components that react to InputTypeChangedEvent, and one that switches multi-touch on when
 * it starts. Both listeners subscribe in OnEnable and then call their own handler with the current
 * kinds, since an event published before that would otherwise be missed. OnDisable must name the
 * same object and method pair to unsubscribe. The stick link also polls the active gamepad every
 * frame.
 */
#include "control/input/InputTypeComponents.h"

#include "control/input/InputHelper.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/util/OperationErrors.h"

// ---- LinkTransformToGamepadInput ---------------------------------------------

void LinkTransformToGamepadInput::Apply(Vector2 value) {
  switch (property) {
    case TweenTransform::Property::Position:
      // An object without a RectTransform takes the value as its local position, and its local z
      // becomes 0.
      if (auto* rect = GetComponent<RectTransform>())
        rect->SetAnchoredPosition(value);
      else
        transform().SetLocalPosition(Vector3(value.x, value.y, 0.0f));
      return;
    case TweenTransform::Property::Rotation:
      // Stick x turns the element about the y axis and stick y about the x axis. With the
      // multiplier at 10, a stick value of (1, 0) arrives as (10, 0) and gives Euler(0, -10, 0).
      transform().SetLocalRotation(Quaternion::Euler(value.y, -value.x, 0.0f));
      return;
    default: break;
  }
  throw NotSupportedError("LinkTransformToGamepadInput.property " + Reflect::EnumName(property) +
                          " is not implemented");
}

void LinkTransformToGamepadInput::OnEnable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe(
      {this, &LinkTransformToGamepadInput::OnInputTypeChanged});
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
}

void LinkTransformToGamepadInput::OnDisable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
      {this, &LinkTransformToGamepadInput::OnInputTypeChanged});
}

void LinkTransformToGamepadInput::Update() {
  if (!InputHelper::HasGamepadAttached()) return;
  const GamepadDevice* device = Gamepads::activeDevice();
  if (!device) return;
  const TwoAxisControl stick = InputExtensions::GetTwoAxisInputControl(*device, inputControlType);
  // Zero is written at rest too, so the element returns to its origin instead of keeping the last
  // offset.
  Apply(stick.isOffCentre ? stick.value * multiplier : Vector2::zero());
}

void LinkTransformToGamepadInput::OnInputTypeChanged(InputType types) {
  // Update stops writing once no gamepad is attached, so the last offset has to be cleared here.
  if ((types & InputType::Gamepad) == InputType::None) Apply(Vector2::zero());
}

void LinkTransformToGamepadInput::DescribeType(Reflect::TypeBuilder<LinkTransformToGamepadInput>& t) {
  t.Base<Component>();
  t.Field("inputControlType", &LinkTransformToGamepadInput::inputControlType);
  t.Field("property", &LinkTransformToGamepadInput::property);
  t.Field("multiplier", &LinkTransformToGamepadInput::multiplier);
}

// ---- ActivateOnInputTypePresent ----------------------------------------------

void ActivateOnInputTypePresent::OnEnable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe(
      {this, &ActivateOnInputTypePresent::OnInputTypeChanged});
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
}

void ActivateOnInputTypePresent::OnDisable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
      {this, &ActivateOnInputTypePresent::OnInputTypeChanged});
}

void ActivateOnInputTypePresent::OnInputTypeChanged(InputType types) {
  // The whole mask must be present: if inputType is Gamepad and Touch together, a set holding just
  // Touch does not count.
  const bool present = (types & inputType) == inputType;
  // Comparing the two flags covers four cases: Activate with the kinds present and Deactivate with
  // them absent both pass true, the other two pass false.
  SetTargetActivations(present == (activationType == ActivationType::Activate));
}

void ActivateOnInputTypePresent::DescribeType(Reflect::TypeBuilder<ActivateOnInputTypePresent>& t) {
  t.Base<Activator>();
  t.Field("inputType", &ActivateOnInputTypePresent::inputType);
  t.Field("activationType", &ActivateOnInputTypePresent::activationType);
}

// ---- ForceMultitouch ---------------------------------------------------------

void ForceMultitouch::Start() { Input::SetMultiTouchEnabled(true); }

void ForceMultitouch::DescribeType(Reflect::TypeBuilder<ForceMultitouch>& t) { t.Base<Component>(); }

REGISTER_TYPE(LinkTransformToGamepadInput)
REGISTER_TYPE(ActivateOnInputTypePresent)
REGISTER_TYPE(ForceMultitouch)
