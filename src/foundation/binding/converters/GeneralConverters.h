#pragma once
// Converters that take a value of any type: a standard cast between value
// types, a chain of other converters, and formatting into text.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/binding/IValueConverter.h"
#include "foundation/binding/SerializedBehaviour.h"

// Casts between numbers, truth values, texts and enumerations (typeFrom and
// typeTo name the types as authored data does: "Int32", "Single",
// "Boolean", "String", an enumeration's name). Floats reach integers by
// rounding halves to even; texts are read and written in the invariant
// form. A value out of the target's range, a text that does not read as
// the target, and any other pair of types are ConversionErrors. An absent
// value cast to text gives no result.
class CastConverter : public SerializedBehaviour, public IValueConverter {
 public:
  std::string typeFrom;
  std::string typeTo;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  // The cast itself, for a value and a target type.
  static BoxedValue ChangeType(const BoxedValue& value, const Reflect::TypeInfo& type);

  static void DescribeType(Reflect::TypeBuilder<CastConverter>& t);
};

// Runs its converters in order (back conversion: from the last to the
// first), each on the previous result; the first that declines ends the
// chain with no result. An empty list gives no result; an empty slot is a
// ConversionError.
class CombinedValueConverter : public SerializedBehaviour, public IValueConverter {
 public:
  std::vector<Handle<IValueConverter>> valueConverters;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<CombinedValueConverter>& t);
};

// The value put into `format` ("{0}", "{0:F1}", ...); one-way.
class UniversalToStringConverter : public Component, public IValueConverter {
 public:
  std::string format = "{0}";

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<UniversalToStringConverter>& t);

 protected:
  void OnValidate() override;
};
