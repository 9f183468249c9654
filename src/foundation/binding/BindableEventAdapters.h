#pragma once
// Components that turn an observable into a scene event with its value, so
// authored reactions can follow the value: the event is raised once with the
// current value at each enabling and again at every change. The observable
// can itself be fed by an explicit binding. In authored data and bindings
// the fields carry their kind's names: boolValue and boolEvent,
// floatValue and floatEvent, intValue and intEvent, stringValue and
// stringEvent.
#include <cctype>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/binding/Observables.h"
#include "foundation/binding/ValueEvents.h"

template <class TObservable, class TEvent>
class BindableEventAdapter : public BindableBehaviour {
 public:
  using ValueType = std::remove_cvref_t<decltype(std::declval<TObservable>().Value())>;

  TObservable value{ValueType{}};
  TEvent event;

  // Announces the current value: raises the event and reaches the
  // observable's other listeners too.
  void Invoke() { value.Invoke(); }

 protected:
  // kind: "bool" gives the fields boolValue, boolEvent and the handler OnBoolValueChanged.
  template <class Self>
  static void DescribeAdapter(Reflect::TypeBuilder<Self>& t, const std::string& kind) {
    t.template Base<BindableBehaviour>();
    t.Field(kind + "Value", &BindableEventAdapter::value).attributes.emplace_back(SingleLineAttribute::Name);
    t.Field(kind + "Event", &BindableEventAdapter::event);
    t.Method("Invoke", &BindableEventAdapter::Invoke);
    char head = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    t.Method("On" + std::string(1, head) + kind.substr(1) + "ValueChanged", &BindableEventAdapter::OnValueChanged,
             Reflect::Access::Private);
  }

 private:
  void OnValueChanged(ValueType newValue) { event.Invoke(newValue); }
};

class BindableBoolEventAdapter : public BindableEventAdapter<Bool, BoolValueEvent> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableBoolEventAdapter>& t) { DescribeAdapter(t, "bool"); }
};
class BindableFloatEventAdapter : public BindableEventAdapter<Float, FloatValueEvent> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableFloatEventAdapter>& t) { DescribeAdapter(t, "float"); }
};
class BindableIntEventAdapter : public BindableEventAdapter<Int, IntValueEvent> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableIntEventAdapter>& t) { DescribeAdapter(t, "int"); }
};
class BindableStringEventAdapter : public BindableEventAdapter<ObservableString, StringValueEvent> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BindableStringEventAdapter>& t) { DescribeAdapter(t, "string"); }
};
