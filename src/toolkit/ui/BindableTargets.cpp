/*
 * Turns engine callbacks and polled state into observable flags, and flags back into events or
 * control changes. The pointer and selection components only write their flag, and whoever listens
 * to it reacts. The components that subscribe do so in OnEnable, keep the token, and give it back
 * in OnDisable, so a disabled one no longer reacts. The click helpers work on a button, on a
 * target object, or on any method registered as "OnClick" beside them.
 */
#include "toolkit/ui/BindableTargets.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Selectable.h"
#include "toolkit/ui/BindableButton.h"

void BindToBool::OnBoolValueChanged(bool v) {
  // Both events fire on each call, the plain one first: true sends true to boolEvent, then false
  // to invertedBoolEvent.
  boolEvent.Invoke(v);
  invertedBoolEvent.Invoke(!v);
}

void BindToBool::DescribeType(Reflect::TypeBuilder<BindToBool>& t) {
  t.Base<BindableBehaviour>();
  t.Field("boolValue", &BindToBool::boolValue);
  t.Field("boolEvent", &BindToBool::boolEvent);
  t.Field("invertedBoolEvent", &BindToBool::invertedBoolEvent);
  t.Method("OnBoolValueChanged", &BindToBool::OnBoolValueChanged, Reflect::Access::Private);
}

// ---- BindableBoolLogicGate ----------------------------------------------------------

void BindableBoolLogicGate::OnEnable() {
  token0_ = input0.OnValueChanged.Add([this](bool) { Compute(); });
  token1_ = input1.OnValueChanged.Add([this](bool) { Compute(); });
}

// Inputs that change while disabled leave the output alone; it catches up at the next change after
// enabling.
void BindableBoolLogicGate::OnDisable() {
  input0.OnValueChanged.Remove(token0_);
  input1.OnValueChanged.Remove(token1_);
  token0_ = token1_ = 0;
}

void BindableBoolLogicGate::Compute() {
  // Both inputs are read afresh, so one handler serves either subscription. With both true, And
  // and Or give true and Xor gives false.
  bool a = input0.Value(), b = input1.Value();
  switch (comparison) {
    case LogicalComparison::And: output.SetValue(a && b); break;
    case LogicalComparison::Or: output.SetValue(a || b); break;
    case LogicalComparison::Xor: output.SetValue(a != b); break;
  }
}

void BindableBoolLogicGate::DescribeType(Reflect::TypeBuilder<BindableBoolLogicGate>& t) {
  t.Base<Component>();
  t.Field("comparison", &BindableBoolLogicGate::comparison);
  t.Field("input0", &BindableBoolLogicGate::input0);
  t.Field("input1", &BindableBoolLogicGate::input1);
  t.Field("output", &BindableBoolLogicGate::output);
}

// ---- SelectableComponentProxy -------------------------------------------------------

void SelectableComponentProxy::Awake() {
  // An authored target wins; otherwise the Selectable on this same object is used.
  if (!target.IsAssigned()) target = GetComponent<Selectable>();
}

// Polls the control each frame and copies its two switches into the flags. The two handlers below
// carry a flag's change the other way, so whatever the control holds at the next Update is what
// the flags show.
void SelectableComponentProxy::Update() {
  Selectable* s = target.Get();
  if (!s) return;
  isEnabled.SetValue(s->enabled());
  isInteractable.SetValue(s->interactable());
}

void SelectableComponentProxy::OnIsEnabledChanged(bool v) {
  if (Selectable* s = target.Get()) s->SetEnabled(v);
}

void SelectableComponentProxy::OnIsInteractableChanged(bool v) {
  if (Selectable* s = target.Get()) s->SetInteractable(v);
}

void SelectableComponentProxy::DescribeType(Reflect::TypeBuilder<SelectableComponentProxy>& t) {
  t.Base<BindableBehaviour>();
  t.Field("target", &SelectableComponentProxy::target);
  t.Field("isEnabled", &SelectableComponentProxy::isEnabled);
  t.Field("isInteractable", &SelectableComponentProxy::isInteractable);
  t.Method("OnIsEnabledChanged", &SelectableComponentProxy::OnIsEnabledChanged, Reflect::Access::Private);
  t.Method("OnIsInteractableChanged", &SelectableComponentProxy::OnIsInteractableChanged, Reflect::Access::Private);
}

// ---- Pointer and selection flags ------------------------------------------------------

void BindableHoverTarget::OnPointerEnter(PointerEventData&) { isTouching.SetValue(true); }
void BindableHoverTarget::OnPointerExit(PointerEventData&) { isTouching.SetValue(false); }
// Lowered here as well, so the flag can't stay raised if no exit event reaches a disabled object.
void BindableHoverTarget::OnDisable() { isTouching.SetValue(false); }

void BindableHoverTarget::DescribeType(Reflect::TypeBuilder<BindableHoverTarget>& t) {
  t.Base<Component>();
  t.Field("isTouching", &BindableHoverTarget::isTouching);
}

void BindableSelectTarget::OnSelect(BaseEventData&) { isSelected.SetValue(true); }
void BindableSelectTarget::OnDeselect(BaseEventData&) { isSelected.SetValue(false); }
// As with hovering, disabling counts as leaving, whether or not a deselect event follows.
void BindableSelectTarget::OnDisable() { isSelected.SetValue(false); }

void BindableSelectTarget::DescribeType(Reflect::TypeBuilder<BindableSelectTarget>& t) {
  t.Base<Component>();
  t.Field("isSelected", &BindableSelectTarget::isSelected);
}

void BindableTouchTarget::OnPointerDown(PointerEventData&) { isTouching.SetValue(true); }
void BindableTouchTarget::OnPointerUp(PointerEventData&) { isTouching.SetValue(false); }

void BindableTouchTarget::DescribeType(Reflect::TypeBuilder<BindableTouchTarget>& t) {
  t.Base<Component>();
  t.Field("isTouching", &BindableTouchTarget::isTouching);
}

// ---- Click helpers ---------------------------------------------------------------------

void DisableBindableButtonOnClick::OnEnable() {
  BindableButton* b = GetComponent<BindableButton>();
  if (!b) return;
  button_ = b;
  // The listener goes through the handle rather than the raw pointer, so a button destroyed in the
  // meantime is skipped.
  token_ = b->AddListener([this] {
    if (BindableButton* button = button_.Get()) button->Disable();
  });
  // This arms the button again after a click has disabled it: switching this component off and on
  // makes it clickable once more.
  if (autoEnable) b->Enable();
}

void DisableBindableButtonOnClick::OnDisable() {
  // Without a button in OnEnable the handle is still null, and no listener is removed.
  if (BindableButton* b = button_.Get()) b->RemoveListener(token_);
  button_ = nullptr;
  token_ = 0;
}

void DisableBindableButtonOnClick::DescribeType(Reflect::TypeBuilder<DisableBindableButtonOnClick>& t) {
  t.Base<Component>();
  t.Field("autoEnable", &DisableBindableButtonOnClick::autoEnable);
}

void DestroyNodeOnClick::OnClick() {
  // A target that is unset or already destroyed makes the click do nothing.
  if (GameObject* g = target.Get()) Object::Destroy(g);
}

void DestroyNodeOnClick::DescribeType(Reflect::TypeBuilder<DestroyNodeOnClick>& t) {
  t.Base<Component>();
  t.Field("target", &DestroyNodeOnClick::target);
  t.Method("OnClick", &DestroyNodeOnClick::OnClick);
}

void ClickOnBackButton::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  // Handles are collected before anything is invoked, because an OnClick may destroy components of
  // this object; those then read as null and are skipped.
  std::vector<Handle<Component>> components;
  for (Component* c : gameObject()->GetComponents<Component>()) components.emplace_back(c);
  for (const auto& h : components) {
    Component* c = h.Get();
    if (!c) continue;
    const Reflect::TypeInfo* type = Reflect::Registry::FindFor(*c);
    if (!type || !type->fromComponent) continue;
    // invoke takes an untyped pointer, so the component is first converted to the address of its
    // registered type.
    void* object = type->fromComponent(c);
    // Each component with a matching method is invoked, not just the first. DestroyNodeOnClick
    // qualifies because its DescribeType registers "OnClick"; a method left out there would not be
    // found.
    if (const Reflect::MethodInfo* m = type->FindMethod("OnClick", false, 0, object))
      m->invoke(object, nullptr, nullptr);
  }
}

void ClickOnBackButton::DescribeType(Reflect::TypeBuilder<ClickOnBackButton>& t) { t.Base<Component>(); }

REGISTER_TYPE(BindToBool)
REGISTER_TYPE(BindableBoolLogicGate)
REGISTER_TYPE(SelectableComponentProxy)
REGISTER_TYPE(BindableHoverTarget)
REGISTER_TYPE(BindableSelectTarget)
REGISTER_TYPE(BindableTouchTarget)
REGISTER_TYPE(DisableBindableButtonOnClick)
REGISTER_TYPE(DestroyNodeOnClick)
REGISTER_TYPE(ClickOnBackButton)
