#pragma once
// Small bindable reactions: a flag raised as authored events, a logic gate
// of two flags, a proxy of a control's switches, the pointer and selection
// state of an object as flags, and click helpers (disable a button, destroy
// an object, the back key as a click).
#include "engine/reflect/EnumInfo.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/binding/ValueEvents.h"

class BindableButton;
class Selectable;

class BindToBool : public BindableBehaviour {
 public:
  Bool boolValue{false};
  BoolValueEvent boolEvent;
  BoolValueEvent invertedBoolEvent;
  static void DescribeType(Reflect::TypeBuilder<BindToBool>& t);

 private:
  void OnBoolValueChanged(bool v);
};

REFLECT_ENUM(LogicalComparison, int, And = 0, Or = 1, Xor = 2)

// Computes `output` when an input changes while enabled; never on enabling.
class BindableBoolLogicGate : public Component {
 public:
  LogicalComparison comparison = LogicalComparison::And;
  Bool input0{false};
  Bool input1{false};
  Bool output{false};
  static void DescribeType(Reflect::TypeBuilder<BindableBoolLogicGate>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Compute();
  EventToken token0_ = 0;
  EventToken token1_ = 0;
};

class SelectableComponentProxy : public BindableBehaviour {
 public:
  Handle<Selectable> target;
  Bool isEnabled{false};
  Bool isInteractable{false};
  static void DescribeType(Reflect::TypeBuilder<SelectableComponentProxy>& t);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnIsEnabledChanged(bool v);
  void OnIsInteractableChanged(bool v);
};

class BindableHoverTarget : public Component, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  Bool isTouching{false};
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<BindableHoverTarget>& t);

 protected:
  void OnDisable() override;
};

class BindableSelectTarget : public Component, public ISelectHandler, public IDeselectHandler {
 public:
  Bool isSelected{false};
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<BindableSelectTarget>& t);

 protected:
  void OnDisable() override;
};

// Disabling leaves the flag as it was.
class BindableTouchTarget : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Bool isTouching{false};
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<BindableTouchTarget>& t);
};

// A button that disables itself once clicked (and is enabled again with the
// component when autoEnable).
class DisableBindableButtonOnClick : public Component {
 public:
  bool autoEnable = true;
  static void DescribeType(Reflect::TypeBuilder<DisableBindableButtonOnClick>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<BindableButton> button_;
  EventToken token_ = 0;
};

class DestroyNodeOnClick : public Component {
 public:
  Handle<GameObject> target;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<DestroyNodeOnClick>& t);
};

// The back key (Escape), when released, clicks whatever on this object has
// an "OnClick".
class ClickOnBackButton : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<ClickOnBackButton>& t);

 protected:
  void Update() override;
};
