#pragma once
// Drives one animator parameter from an observable: only the endpoint of
// the parameter's kind is listened to; enabling announces every endpoint,
// so the animator gets the current value at once (a trigger fires once on
// every enabling), and any change of the trigger endpoint fires it.
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"

class Animator;

struct AnimatorControllerParameterReference {
  Handle<Animator> animator;
  int parameterIndex = -1;    // the animator's id of the parameter
  std::string parameterName;  // for authoring only
  AnimatorControllerParameterType parameterType = AnimatorControllerParameterType::Float;

  static void DescribeType(Reflect::TypeBuilder<AnimatorControllerParameterReference>& t);
};

class BindableAnimatorControllerParameter : public Component {
 public:
  AnimatorControllerParameterReference parameter;
  Float floatEndpoint{0.0f};
  Int intEndpoint{0};
  Bool boolEndpoint{false};
  Bool triggerEndpoint{false};

  static void DescribeType(Reflect::TypeBuilder<BindableAnimatorControllerParameter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ObservableBase* Endpoint();
  void OnFloat(float v);
  void OnInt(int v);
  void OnBool(bool v);
  void OnTrigger(bool v);

  ObservableBase* subscribed_ = nullptr;
  EventToken token_ = 0;
};
