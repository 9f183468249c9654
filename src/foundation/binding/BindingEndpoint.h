#pragma once
// One end of an explicit binding: the public observable field `member` of
// `component`. The observable is found on first use and kept for as long as
// that component lives; a destroyed component is never touched.
#include <optional>
#include <string>
#include <vector>

#include "foundation/binding/BoxedValue.h"
#include "foundation/binding/ComponentReference.h"
#include "foundation/binding/ObservableBase.h"
#include "foundation/binding/RunTimeState.h"

class BindingEndpoint : public ComponentReference {
 public:
  std::string member;
  // The value type's name as the authoring tool wrote it; compared as text.
  std::string type;

  // A listener added to the bound observable, with the object that owns it.
  struct Subscription {
    ObjectId owner;
    ObservableBase* observable = nullptr;
    EventToken token = 0;
    explicit operator bool() const { return observable != nullptr; }
  };

  bool IsConfigured() const { return !type.empty(); }

  // The bound observable; null, with the authoring error logged, when
  // `component` is gone or `member` names no public observable field of it.
  ObservableBase* Resolve();
  // The bound observable's value type (the one parameter of its handlers); null as Resolve.
  const Reflect::TypeInfo* Type();
  std::vector<const Reflect::TypeInfo*> Parameters();

  // Empty when the endpoint does not resolve.
  Subscription Subscribe(ObservableBase::UntypedListener handler);
  // Removes the listener unless its observable's owner is gone.
  static void Unsubscribe(Subscription& subscription);

  // Writes the bound observable's Value (equal values stay silent). A value
  // of another type than the observable's is refused with an error logged,
  // never read as the wrong type; false when refused or unresolved.
  bool Set(const BoxedValue& value);
  bool Set(const Reflect::TypeInfo& valueType, const void* value);
  // Announces the bound observable's current value.
  void Invoke();

  // "Class.member" for messages.
  std::string Describe() const;

  static void DescribeType(Reflect::TypeBuilder<BindingEndpoint>& t);

 private:
  struct Cache {
    ObjectId owner;
    std::string member;
    ObservableBase* observable = nullptr;
  };
  RunTimeState<Cache> boundField;
};
