#pragma once
// Translates a binding's value on its way between two observables. An
// answer of false, or a true answer with an empty result, means "no value":
// the binding then leaves the other side as it is. A value of a type the
// converter cannot read throws ConversionError, which reaches whoever
// changed the observable.
#include "foundation/binding/BoxedValue.h"

class IValueConverter {
 public:
  virtual ~IValueConverter() = default;
  // Source value to target value.
  virtual bool TryConvert(const BoxedValue& value, BoxedValue& result) const = 0;
  // Target value back to source value.
  virtual bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const = 0;
};
