/*
 * Finds the observable part of a reflected value by climbing its base types, and registers the
 * class with Invoke as a reflected method.
 */
#include "foundation/binding/ObservableBase.h"

ObservableBase* ObservableBase::From(const Reflect::TypeInfo& type, void* value) {
  const Reflect::TypeInfo& root = Reflect::TypeOf<ObservableBase>();
  void* p = value;
  for (const Reflect::TypeInfo* t = &type; t && p; t = t->base()) {
    if (t == &root) return static_cast<ObservableBase*>(p);
    // The pointer is converted at each step because a base part may lie at another address;
    // without toBase the walk ends in null.
    p = t->toBase ? t->toBase(p) : nullptr;
  }
  return nullptr;
}

void ObservableBase::DescribeType(Reflect::TypeBuilder<ObservableBase>& t) {
  t.Method("Invoke", &ObservableBase::Invoke);
}

REGISTER_TYPE(ObservableBase)

REFLECT_INSTANTIATE(ObservableBase)
