#pragma once
// Component bases bound by convention while enabled (see
// BindableBehaviourHelpers): each public observable field reaches the
// class's own "On{0}Changed" handler. Enabling binds from scratch and, with
// invokeImmediately, announces each bound value once to all its listeners;
// disabling unbinds. Subclasses that override the hooks call the base's.
//
//   class StrikeView : public BindableBehaviour {
//    public:
//     Int strikes{0};
//     static void DescribeType(Reflect::TypeBuilder<StrikeView>& t) {
//       t.Base<BindableBehaviour>();
//       t.Field("strikes", &StrikeView::strikes);
//       t.Method("OnStrikesChanged", &StrikeView::OnStrikesChanged, Reflect::Access::Private);
//     }
//    private:
//     void OnStrikesChanged(int value);
//   };
//   REGISTER_TYPE(StrikeView)
#include "foundation/binding/BindableBehaviourHelpers.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/binding/SerializedBehaviour.h"
#include "engine/reflect/ReflectExtern.h"

template <class TBase>
class BindableComponent : public TBase {
 public:
  bool invokeImmediately = true;

 protected:
  void OnEnable() override {
    TBase::OnEnable();
    // Recorded as bound, so that a failure part-way is unbound on disable.
    *delegates = {};
    auto [type, object] = BindableBehaviourHelpers::Describe(*this);
    BindableBehaviourHelpers::BindAll(*type, object, *delegates);
    if (invokeImmediately) BindableBehaviourHelpers::InvokeAll(*delegates);
  }
  void OnDisable() override {
    BindableBehaviourHelpers::UnbindAll(*delegates);
    TBase::OnDisable();
  }
  void OnValidate() override {
    TBase::OnValidate();
    BindableBehaviourHelpers::InvokeAll(*this);
  }

  template <class Self>
  static void DescribeBindable(Reflect::TypeBuilder<Self>& t) {
    t.template Base<TBase>();
    t.Field("invokeImmediately", &BindableComponent::invokeImmediately);
  }

 private:
  RunTimeState<BindingRecord> delegates;
};

class BindableBehaviour : public BindableComponent<Component> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableBehaviour>& t) { DescribeBindable(t); }
};

class BindableSerializedBehaviour : public BindableComponent<SerializedBehaviour> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableSerializedBehaviour>& t) { DescribeBindable(t); }
};

REFLECT_EXTERN(BindableBehaviour)

REFLECT_EXTERN(BindableSerializedBehaviour)
