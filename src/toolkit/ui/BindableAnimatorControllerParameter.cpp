/*
 * Carries the value of one observable endpoint to one parameter of an animator. Enabling picks the
 * endpoint by the parameter's kind, hooks a handler to it and only then announces the endpoints,
 * so that the value already held gets through; later changes take the same path. Disabling unhooks
 * with the endpoint and token kept from enabling.
 */
#include "toolkit/ui/BindableAnimatorControllerParameter.h"

#include "engine/animation/Animator.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/binding/BindableBehaviourHelpers.h"

using Kind = AnimatorControllerParameterType;

void AnimatorControllerParameterReference::DescribeType(Reflect::TypeBuilder<AnimatorControllerParameterReference>& t) {
  t.Field("animator", &AnimatorControllerParameterReference::animator);
  t.Field("parameterIndex", &AnimatorControllerParameterReference::parameterIndex);
  t.Field("parameterName", &AnimatorControllerParameterReference::parameterName);
  t.Field("parameterType", &AnimatorControllerParameterReference::parameterType);
}

void BindableAnimatorControllerParameter::OnEnable() {
  switch (parameter.parameterType) {
    case Kind::Float: token_ = floatEndpoint.OnValueChanged.Add([this](float v) { OnFloat(v); }); break;
    case Kind::Int: token_ = intEndpoint.OnValueChanged.Add([this](int v) { OnInt(v); }); break;
    case Kind::Bool: token_ = boolEndpoint.OnValueChanged.Add([this](bool v) { OnBool(v); }); break;
    case Kind::Trigger: token_ = triggerEndpoint.OnValueChanged.Add([this](bool v) { OnTrigger(v); }); break;
  }
  // Kept rather than looked up again on disable: if parameterType goes from Float to Int in
  // between, the listener is still removed from floatEndpoint, where its token belongs.
  subscribed_ = Endpoint();
  BindableBehaviourHelpers::InvokeAll(*this);
}

void BindableAnimatorControllerParameter::OnDisable() {
  if (subscribed_) subscribed_->RemoveUntypedListener(token_);
  subscribed_ = nullptr;
  token_ = 0;
}

ObservableBase* BindableAnimatorControllerParameter::Endpoint() {
  switch (parameter.parameterType) {
    case Kind::Float: return &floatEndpoint;
    case Kind::Int: return &intEndpoint;
    case Kind::Bool: return &boolEndpoint;
    case Kind::Trigger: return &triggerEndpoint;
  }
  // Reached only with a kind outside the four; nothing was subscribed then, and the null makes
  // OnDisable skip the removal.
  return nullptr;
}

void BindableAnimatorControllerParameter::OnFloat(float v) {
  Animator* a = parameter.animator.Get();
  // The kind is tested again because it can change while subscribed: the old endpoint's handler
  // then writes nothing, and the new endpoint is heard only after the next enabling.
  if (a && parameter.parameterType == Kind::Float) a->SetFloat(parameter.parameterIndex, v);
}

void BindableAnimatorControllerParameter::OnInt(int v) {
  Animator* a = parameter.animator.Get();
  if (a && parameter.parameterType == Kind::Int) a->SetInteger(parameter.parameterIndex, v);
}

void BindableAnimatorControllerParameter::OnBool(bool v) {
  Animator* a = parameter.animator.Get();
  if (a && parameter.parameterType == Kind::Bool) a->SetBool(parameter.parameterIndex, v);
}

// The value is ignored, so a change from true to false fires the trigger just as one from false to
// true does.
void BindableAnimatorControllerParameter::OnTrigger(bool) {
  Animator* a = parameter.animator.Get();
  if (a && parameter.parameterType == Kind::Trigger) a->SetTrigger(parameter.parameterIndex);
}

void BindableAnimatorControllerParameter::DescribeType(Reflect::TypeBuilder<BindableAnimatorControllerParameter>& t) {
  t.Base<Component>();
  t.Field("parameter", &BindableAnimatorControllerParameter::parameter);
  t.Field("floatEndpoint", &BindableAnimatorControllerParameter::floatEndpoint);
  t.Field("intEndpoint", &BindableAnimatorControllerParameter::intEndpoint);
  t.Field("boolEndpoint", &BindableAnimatorControllerParameter::boolEndpoint);
  t.Field("triggerEndpoint", &BindableAnimatorControllerParameter::triggerEndpoint);
}

REGISTER_TYPE(AnimatorControllerParameterReference)
REGISTER_TYPE(BindableAnimatorControllerParameter)
