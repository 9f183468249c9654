#pragma once
// An authored link between the observable fields of two components: values
// travel source to target (Forward), target to source (Reverse) or both,
// optionally through a converter. While a binding writes to one end it
// ignores the announcement that write makes (its echo), so a two-way
// binding does not loop on itself; loops through other bindings end where
// an observable receives the value it already holds.
//
// The handlers point at this record, so a bound binding stays where it is:
// a Binder's list is not changed while the binder is enabled.
#include "foundation/binding/BindingEndpoint.h"
#include "foundation/binding/IValueConverter.h"

class Binding {
 public:
  // Read as bits: 1 source to target, 2 target to source.
  REFLECT_NESTED_ENUM(Direction, int, None = 0, Forward = 1, Reverse = 2, Bidirectional = 3)

  BindingEndpoint source;
  BindingEndpoint target;
  // Never set: no converter (types must then match); set to a component that
  // is no converter: bound without one.
  ComponentReference valueConverter;
  bool isTwoWay = false;  // obsolete: read only by the binder's authoring check
  Direction direction = Direction::None;
  bool invokeImmediately = true;

  // Adds the handlers the direction asks for, then (with invokeImmediately)
  // announces the current values. False, with the error logged, when an
  // endpoint does not resolve; what was bound before that stays bound until
  // Unbind. Binding again first unbinds.
  bool Bind();
  // Removes whatever handlers are in place; safe after a failed Bind, twice,
  // and when an endpoint's component has been destroyed.
  void Unbind();
  // Announces the source's value (Forward bit), then the target's (Reverse bit).
  void Invoke();

  void OnSourceChanged(const BoxedValue& value);
  void OnTargetChanged(const BoxedValue& value);

  static void DescribeType(Reflect::TypeBuilder<Binding>& t);

 private:
  struct Live {
    Handle<IValueConverter> converter;
    BindingEndpoint::Subscription forward;
    BindingEndpoint::Subscription reverse;
    bool isBusy = false;
  };

  bool Has(Direction bit) const { return (static_cast<int>(direction) & static_cast<int>(bit)) != 0; }
  void Carry(BindingEndpoint& to, bool forward, const Reflect::TypeInfo& type, const void* value);

  RunTimeState<Live> live;
};
