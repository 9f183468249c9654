/*
 * Carries values between two endpoints by listening to one and writing to the other. Bind picks
 * the converter and subscribes per direction bit; each announcement then reaches Carry, which
 * converts the value if needed and sets the far end. The listeners capture this, so the binding
 * must not move or be destroyed before Unbind.
 */
#include "foundation/binding/Binding.h"

#include "engine/io/Log.h"
#include "foundation/binding/BindingAttributes.h"

namespace {
// Clears the echo guard however the write ends.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

bool Binding::Bind() {
  Unbind();
  if (valueConverter.IsSet()) {
    if (auto* c = dynamic_cast<IValueConverter*>(valueConverter.component.Get())) live->converter = c;
  } else if (source.type != target.type) {
    // Only logged: binding goes on, and a value whose actual type differs is refused later by the
    // endpoint's Set.
    Log::Error("Converter required for binding between types {0} and {1}", source.type, target.type);
  }

  if (Has(Direction::Forward)) {
    const Reflect::TypeInfo* type = source.Type();
    if (!type) return false;
    live->forward = source.Subscribe([this, type](const void* value) { Carry(target, true, *type, value); });
  }
  if (Has(Direction::Reverse)) {
    const Reflect::TypeInfo* type = target.Type();
    if (!type) return false;
    live->reverse = target.Subscribe([this, type](const void* value) { Carry(source, false, *type, value); });
  }
  // Runs after both subscriptions, source first, so the source wins in a two-way binding: with
  // source 5, target 2 and no converter, the target becomes 5 and then announces 5 back.
  if (invokeImmediately) Invoke();
  return true;
}

void Binding::Unbind() {
  BindingEndpoint::Unsubscribe(live->forward);
  BindingEndpoint::Unsubscribe(live->reverse);
}

void Binding::Invoke() {
  if (Has(Direction::Forward)) source.Invoke();
  if (Has(Direction::Reverse)) target.Invoke();
}

void Binding::Carry(BindingEndpoint& to, bool forward, const Reflect::TypeInfo& type, const void* value) {
  if (live->isBusy) return;
  BusyScope busy(live->isBusy);
  // IsAssigned tells a converter that was never set from one destroyed since; testing Get alone
  // would pass values through unconverted.
  if (!live->converter.IsAssigned()) {
    to.Set(type, value);
    return;
  }
  const IValueConverter* converter = live->converter.Get();
  if (!converter) return;  // destroyed since Bind: nothing to convert with
  BoxedValue in = BoxedValue::Copy(type, value);
  BoxedValue result;
  bool produced = forward ? converter->TryConvert(in, result) : converter->TryConvertBack(in, result);
  // A failed conversion or an empty result leaves the receiving end as it was.
  if (produced && result.HasValue()) to.Set(result);
}

void Binding::OnSourceChanged(const BoxedValue& value) {
  // An empty box has no type to pass on, so it is dropped.
  if (value.HasValue()) Carry(target, true, *value.Type(), value.Data());
}

void Binding::OnTargetChanged(const BoxedValue& value) {
  if (value.HasValue()) Carry(source, false, *value.Type(), value.Data());
}

void Binding::DescribeType(Reflect::TypeBuilder<Binding>& t) {
  t.Field("source", &Binding::source).attributes.emplace_back(BindingEndpointAttribute::Name);
  t.Field("target", &Binding::target).attributes.emplace_back(BindingEndpointAttribute::Name);
  t.Field("valueConverter", &Binding::valueConverter).attributes.emplace_back(ComponentReferenceAttribute::Name);
  t.Field("isTwoWay", &Binding::isTwoWay);
  t.Field("direction", &Binding::direction);
  t.Field("invokeImmediately", &Binding::invokeImmediately);
}

REGISTER_TYPE(Binding)
