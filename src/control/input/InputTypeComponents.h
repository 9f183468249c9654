#pragma once
// Small scene parts that follow the input kinds: an interface element moved
// or turned by a stick, activables shown or hidden by the kinds present, and
// the switch that turns multi-touch on.
#include "control/input/GamepadHelper.h"
#include "toolkit/activable/Activators.h"
#include "toolkit/tween/TransformTweens.h"

// Every frame while a gamepad is attached: the stick's value × multiplier
// (zero at rest) as the element's anchored position, or as its rotation
// (Euler y, −x, 0 in degrees); zero once the gamepad kind goes away.
class LinkTransformToGamepadInput : public Component {
 public:
  TwoAxisInputControlType inputControlType = TwoAxisInputControlType::LeftStick;
  TweenTransform::Property property = TweenTransform::Property::Position;
  float multiplier = 10.0f;

  // NotSupportedError for a property other than Position and Rotation.
  void Apply(Vector2 value);

  static void DescribeType(Reflect::TypeBuilder<LinkTransformToGamepadInput>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnInputTypeChanged(InputType types);
};

class ActivateOnInputTypePresent : public Activator {
 public:
  REFLECT_NESTED_ENUM(ActivationType, int, Activate = 0, Deactivate = 1)

  InputType inputType = InputType::Gamepad;  // every kind of it must be present
  ActivationType activationType = ActivationType::Activate;

  static void DescribeType(Reflect::TypeBuilder<ActivateOnInputTypePresent>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnInputTypeChanged(InputType types);
};

class ForceMultitouch : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<ForceMultitouch>& t);

 protected:
  void Start() override;
};
