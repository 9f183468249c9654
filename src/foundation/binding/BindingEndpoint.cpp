/*
 * Finds the observable behind a component reference and a field name, and subscribes to it, writes
 * it or announces it. Type, Subscribe, Set and Invoke all go through Resolve, which logs the
 * reason and returns null when the name leads nowhere, so they then do nothing or return an empty
 * result. Resolve remembers its last success to avoid repeating the field search.
 */
#include "foundation/binding/BindingEndpoint.h"

#include "engine/io/Log.h"
#include "foundation/binding/BindingAttributes.h"

std::string BindingEndpoint::Describe() const {
  const Component* c = component.Get();
  const Reflect::TypeInfo* t = c ? Reflect::Registry::FindFor(*c) : nullptr;
  return (t ? t->name : std::string("(no component)")) + "." + member;
}

ObservableBase* BindingEndpoint::Resolve() {
  Component* c = component.Get();
  if (!c) {
    Log::Error("Binding endpoint {0} has no component to bind to", member);
    return nullptr;
  }
  // The remembered pointer counts only for the same component id and member name, so changing
  // either one forces a new search instead of reaching the old field.
  if (boundField->observable && boundField->owner == c->id() && boundField->member == member)
    return boundField->observable;

  const Reflect::TypeInfo* t = Reflect::Registry::FindFor(*c);
  void* owner = t && t->fromComponent ? t->fromComponent(c) : nullptr;
  // The null checks chain: an undescribed class leaves owner null, which leaves f null, and one
  // error below covers both cases.
  const Reflect::FieldInfo* f = owner ? t->FindField(member, false, owner) : nullptr;
  if (!f || f->access != Reflect::Access::Public || !f->address) {
    Log::Error("Binding endpoint {0} names no public field of its component", Describe());
    return nullptr;
  }
  ObservableBase* observable = ObservableBase::From(f->Type(), f->address(owner));
  if (!observable) {
    Log::Error("Binding endpoint {0} holds no observable", Describe());
    return nullptr;
  }
  *boundField = {c->id(), member, observable};
  return observable;
}

const Reflect::TypeInfo* BindingEndpoint::Type() {
  ObservableBase* o = Resolve();
  return o ? &o->ValueType() : nullptr;
}

std::vector<const Reflect::TypeInfo*> BindingEndpoint::Parameters() {
  const Reflect::TypeInfo* t = Type();
  return t ? std::vector<const Reflect::TypeInfo*>{t} : std::vector<const Reflect::TypeInfo*>{};
}

BindingEndpoint::Subscription BindingEndpoint::Subscribe(ObservableBase::UntypedListener handler) {
  ObservableBase* o = Resolve();
  if (!o) return {};
  // Resolve has just filled boundField, so its owner is the id of the component that holds o;
  // Unsubscribe needs it later.
  return {boundField->owner, o, o->AddUntypedListener(std::move(handler))};
}

void BindingEndpoint::Unsubscribe(Subscription& subscription) {
  // The observable lies inside the component, so its pointer may be followed only while the owner
  // is alive. Clearing the subscription afterwards makes a second call do nothing.
  if (subscription && ObjectTable::IsAlive(subscription.owner))
    subscription.observable->RemoveUntypedListener(subscription.token);
  subscription = {};
}

bool BindingEndpoint::Set(const Reflect::TypeInfo& valueType, const void* value) {
  ObservableBase* o = Resolve();
  if (!o) return false;
  // The value arrives as an untyped pointer, so this check is what keeps SetUntypedValue from
  // reading it as another type. No conversion is tried: an int offered to a float observable is
  // refused.
  if (valueType.cppType != o->ValueType().cppType) {
    Log::Error("Binding endpoint {0} holds {1} and refuses a value of type {2}", Describe(), o->ValueType().name,
               valueType.name);
    return false;
  }
  o->SetUntypedValue(value);
  return true;
}

bool BindingEndpoint::Set(const BoxedValue& value) {
  if (!value.HasValue()) return false;
  return Set(*value.Type(), value.Data());
}

void BindingEndpoint::Invoke() {
  if (ObservableBase* o = Resolve()) o->Invoke();
}

void BindingEndpoint::DescribeType(Reflect::TypeBuilder<BindingEndpoint>& t) {
  t.Base<ComponentReference>();
  t.Field("member", &BindingEndpoint::member);
  t.Field("type", &BindingEndpoint::type).attributes.emplace_back(ReadOnlyAttribute::Name);
}

REGISTER_TYPE(ComponentReference)
REGISTER_TYPE(BindingEndpoint)
