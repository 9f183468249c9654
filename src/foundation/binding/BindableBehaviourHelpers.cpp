/*
 * Connects the observable fields of a reflected object to handlers found by name. Describe turns a
 * component into a type and an object pointer; BindAll walks the observable fields, looks up a
 * handler for each and adds a listener that calls it, while the record collects the tokens
 * UnbindAll needs. The listeners hold raw pointers into the object, so a record must be undone
 * while that object still exists.
 */
#include "foundation/binding/BindableBehaviourHelpers.h"

#include <functional>

#include "engine/text/Format.h"

namespace {

using Reflect::Access;
using Reflect::FieldInfo;
using Reflect::MethodInfo;
using Reflect::TypeInfo;

bool IsObservableField(const FieldInfo& f) {
  return f.access == Access::Public && f.address && f.Type().IsA(Reflect::TypeOf<ObservableBase>());
}

// Calls fn(field, observable) for each public observable field, own first.
void ForEachObservable(const TypeInfo& type, void* object,
                       const std::function<void(const FieldInfo&, ObservableBase&)>& fn) {
  type.ForEachField(object, [&](const FieldInfo& f, void* owner) {
    if (!IsObservableField(f)) return;
    ObservableBase* observable = ObservableBase::From(f.Type(), f.address(owner));
    if (!observable) throw BindingError(Format("{0}.{1} holds no observable", type.name, f.name));
    fn(f, *observable);
  });
}

struct Handler {
  const MethodInfo* method = nullptr;
  void* owner = nullptr;
};

// Non-public methods only: any of the class's own, the protected ones of its bases.
Handler FindHandler(const TypeInfo& type, void* object, std::string_view name) {
  // p moves along with t: toBase converts it to the base part of the object, which may sit at
  // another address, before a base's method is called on it.
  void* p = object;
  bool own = true;
  for (const TypeInfo* t = &type; t; t = t->base()) {
    for (const MethodInfo& m : t->methods) {
      if (m.access == Access::Public || (!own && m.access == Access::Private)) continue;
      // The first match wins, so a class's own handler hides one of the same name in a base.
      if (Reflect::EqualsIgnoreCase(m.name, name)) return {&m, p};
    }
    if (!t->toBase) break;
    p = t->toBase(p);
    own = false;
  }
  return {};
}

}  // namespace

std::pair<const TypeInfo*, void*> BindableBehaviourHelpers::Describe(Component& component) {
  const TypeInfo* type = Reflect::Registry::FindFor(component);
  if (!type || !type->fromComponent)
    throw BindingError(
        Format("{0}: its class has no description to bind by (DescribeType and REGISTER_TYPE)", component.name()));
  return {type, type->fromComponent(&component)};
}

void BindableBehaviourHelpers::BindAll(const TypeInfo& type, void* object, BindingRecord& record) {
  ForEachObservable(type, object, [&](const FieldInfo& field, ObservableBase& observable) {
    // A field named strikes asks for OnstrikesChanged, which finds OnStrikesChanged because case
    // is ignored. The search starts at the type passed in, so a derived class can handle a field
    // of its base.
    Handler handler = FindHandler(type, object, Format("On{0}Changed", field.name));
    if (!handler.method) return;
    const TypeInfo& valueType = observable.ValueType();
    // Types are compared by the address of their TypeInfo, so a handler taking a merely
    // convertible type is refused too.
    if (handler.method->arity() != 1 || &handler.method->Parameter(0) != &valueType)
      throw BindingError(Format("{0}.{1} cannot handle {2}: it must take one {3}", type.name, handler.method->name,
                                field.name, valueType.name));
    EventToken token =
        observable.AddUntypedListener([method = handler.method, owner = handler.owner](const void* value) {
          void* args[1] = {const_cast<void*>(value)};
          method->invoke(owner, args, nullptr);
        });
    // Recorded once the listener is in place: if the third handler does not fit, the first two are
    // already here to be unbound.
    record.entries.push_back({&observable, token});
  });
}

BindingRecord BindableBehaviourHelpers::BindAll(const TypeInfo& type, void* object) {
  BindingRecord record;
  try {
    BindAll(type, object, record);
  } catch (...) {
    // The local record is lost with the exception, and with it the tokens needed to remove these
    // listeners.
    UnbindAll(record);
    throw;
  }
  return record;
}

BindingRecord BindableBehaviourHelpers::BindAll(Component& component) {
  auto [type, object] = Describe(component);
  return BindAll(*type, object);
}

void BindableBehaviourHelpers::UnbindAll(const BindingRecord& record) {
  for (const BindingRecord::Entry& e : record.entries) e.observable->RemoveUntypedListener(e.token);
}

void BindableBehaviourHelpers::InvokeAll(const BindingRecord& record) {
  for (const BindingRecord::Entry& e : record.entries) e.observable->Invoke();
}

void BindableBehaviourHelpers::InvokeAll(const TypeInfo& type, void* object) {
  ForEachObservable(type, object, [](const FieldInfo&, ObservableBase& observable) { observable.Invoke(); });
}

void BindableBehaviourHelpers::InvokeAll(Component& component) {
  auto [type, object] = Describe(component);
  InvokeAll(*type, object);
}
