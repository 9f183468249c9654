#pragma once
// Convention binding: each public observable field of an object is
// connected to the object's own non-public handler "On{0}Changed" (the
// field's name in place of {0}, matched without regard to case; own fields
// first, then the bases'; a base's private handler is not found, a
// protected one is). Fields without such a handler are skipped silently.
// Fields and handlers are found through the object's DescribeType, so a
// bindable class describes its observable fields (public) and its handlers
// (protected or private) there and is registered with REGISTER_TYPE.
#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/binding/ObservableBase.h"

// A handler whose parameter does not take the observable's value type, an
// observable field that holds no observable, or a class without a
// description: a mistake in the class itself.
class BindingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The handlers one binding added, in binding order.
struct BindingRecord {
  struct Entry {
    ObservableBase* observable;
    EventToken token;
  };
  std::vector<Entry> entries;

  bool empty() const { return entries.empty(); }
  size_t size() const { return entries.size(); }
};

class BindableBehaviourHelpers {
 public:
  BindableBehaviourHelpers() = delete;

  // Binds every field that has a handler. On a BindingError the fields
  // bound before it stay bound and are unbound again before it is rethrown.
  static BindingRecord BindAll(Component& component);
  static BindingRecord BindAll(const Reflect::TypeInfo& type, void* object);
  // The same, appending to `record` as each field is bound, so a caller
  // that keeps the record can unbind what was bound before a failure.
  static void BindAll(const Reflect::TypeInfo& type, void* object, BindingRecord& record);

  static void UnbindAll(const BindingRecord& record);
  // Announces each recorded observable's current value, in recording order.
  static void InvokeAll(const BindingRecord& record);
  // Announces every public observable field, with or without a handler.
  static void InvokeAll(Component& component);
  static void InvokeAll(const Reflect::TypeInfo& type, void* object);

  // The described type of a component's class and the component as that
  // type; throws BindingError when the class has no description.
  static std::pair<const Reflect::TypeInfo*, void*> Describe(Component& component);
};
