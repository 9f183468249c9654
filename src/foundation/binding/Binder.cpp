/*
 * Binds a list of authored bindings while a component is enabled and checks that list during
 * validation. CheckBinding logs mismatches without stopping the binding, but it also writes: a
 * direction of None is settled there, and Bind looks at direction alone. A component holding a
 * single binding, marked obsolete here, copies it to a Binder on the same object when validated.
 */
#include "foundation/binding/Binder.h"

#include "engine/io/Log.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/binding/SingleBinding.h"

namespace {

std::string ClassName(const Component& c) {
  const Reflect::TypeInfo* t = Reflect::Registry::FindFor(c);
  return t ? t->name : Reflect::DemangledName(typeid(c));
}

void CheckBinding(Binding& binding) {
  const Reflect::TypeInfo* sourceType = FindTypeByName(binding.source.type);
  const Reflect::TypeInfo* targetType = FindTypeByName(binding.target.type);
  if (sourceType && sourceType->HasAttribute(ObsoleteAttributeName))
    Log::Error("Binding source endpoint references obsolete type {0} ", sourceType->name);
  if (targetType && targetType->HasAttribute(ObsoleteAttributeName))
    Log::Error("Binding target endpoint references obsolete type {0} ", targetType->name);

  // Settled before the converter check below, which tests the Reverse bit: None with isTwoWay set
  // becomes Bidirectional (3), and 3 & 2 is not zero, so the converter must support both ways.
  if (binding.direction == Binding::Direction::None)
    binding.direction = binding.isTwoWay ? Binding::Direction::Bidirectional : Binding::Direction::Forward;

  Component* converter = binding.valueConverter.component.Get();
  // A component that is no converter gives a null cast and ends the check, as there is no
  // attribute to compare.
  if (!binding.valueConverter.IsSet() || !dynamic_cast<IValueConverter*>(converter)) return;
  const Reflect::TypeInfo* converterType = Reflect::Registry::FindFor(*converter);
  const ValueConverterAttribute* attribute = converterType ? ValueConverterAttribute::Of(*converterType) : nullptr;
  if (!attribute) {
    Log::Error("Value converter {0} is missing ValueConverterAttribute", ClassName(*converter));
    return;
  }
  // A null Input accepts any type, and a source type whose name was not found is skipped because
  // there is nothing to compare.
  if (sourceType && attribute->Input && !sourceType->IsA(*attribute->Input))
    Log::Error("Value converter input type {0} does not match binding source type {1}", attribute->Input->name,
               sourceType->name);
  if (targetType && attribute->Output && !targetType->IsA(*attribute->Output))
    Log::Error("Value converter output type {0} does not match binding target type {1}", attribute->Output->name,
               targetType->name);
  if ((static_cast<int>(binding.direction) & static_cast<int>(Binding::Direction::Reverse)) &&
      !attribute->SupportsTwoWay)
    Log::Error("Two-way binding not supported by value converter {0}", ClassName(*converter));
}

}  // namespace

void Binder::OnEnable() {
  for (Binding& b : bindings)
    if (!b.Bind()) break;
}

void Binder::OnDisable() {
  // Covers the whole list even if OnEnable stopped early; Unbind has nothing to remove for a
  // binding that added no handlers.
  for (Binding& b : bindings) b.Unbind();
}

void Binder::InvokeAll() {
  for (Binding& b : bindings) b.Invoke();
}

void Binder::OnValidate() {
  for (Binding& b : bindings) CheckBinding(b);
}

Color Binder::BindingGizmoColor(const Binding& binding) {
  Color line;
  switch (binding.direction) {
    case Binding::Direction::Forward: line = Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f); break;
    case Binding::Direction::Reverse: line = Color(0.0f, 1.0f, 0.0f); break;
    // Halfway between the two colours above: red (1 + 0) / 2 = 0.5, green (235 + 255) / 2 = 245,
    // blue (4 + 0) / 2 = 2.
    case Binding::Direction::Bidirectional: line = Color(0.5f, 245.0f / 255.0f, 2.0f / 255.0f); break;
    default: line = Color::magenta(); break;
  }
  // Moves a quarter of the way to black, so a green of 1.0 drops to 0.75 and the hue still shows
  // the direction.
  if (!binding.valueConverter.IsConfigured()) line = Color::Lerp(line, Color::black(), 0.25f);
  return line;
}

void Binder::DescribeType(Reflect::TypeBuilder<Binder>& t) {
  t.Base<Component>();
  t.Field("bindings", &Binder::bindings);
  t.Method("InvokeAll", &Binder::InvokeAll);
}

void SingleBinding::OnValidate() {
  GameObject* owner = gameObject();
  if (!owner) return;
  Log::Warning("{0}: SingleBinding component is not recommended, use Binder instead", owner->name());
  Binder* binder = owner->GetComponent<Binder>();
  if (!binder) binder = owner->AddComponent<Binder>();
  // Validation can run repeatedly: the first run copies the binding into an empty list, the next
  // finds one entry and only logs, so the binding is not added twice.
  if (binder->bindings.empty())
    binder->bindings.push_back(binding);
  else if (binder->bindings.size() == 1)
    Log::Info("replacement bindings configured on {0}, remove singlebinding", owner->name());
  else
    Log::Warning("too many bindings on {0}", owner->name());
}

void SingleBinding::DescribeType(Reflect::TypeBuilder<SingleBinding>& t) {
  t.Base<Component>();
  t.Attribute(ObsoleteAttributeName);
  t.Field("binding", &SingleBinding::binding);
}

REGISTER_TYPE(Binder)
REGISTER_TYPE(SingleBinding)
