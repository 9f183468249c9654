/*
 * A template base holds both conversions and the type description for the converters that choose
 * between two plain values. The concrete classes only fix the value type and pass on their own
 * type builder. The text and inverting converters implement the interface directly, because the
 * first can decline a forward conversion and the second has no authored values.
 */
#pragma once
// Converters from a truth value: to one of two authored values, to one of
// two texts, and to its opposite. Back conversions recognise the authored
// values (trueValue first) and decline anything else.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/binding/IValueConverter.h"

template <class T>
class BoolToConverterBase : public Component, public IValueConverter {
 public:
  // Both start value-initialised, so an unedited number converter gives 0 for true and for false,
  // and reads 0 back as true.
  T trueValue{};
  T falseValue{};

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override {
    result = BoxedValue::Of<T>(value.Get<bool>() ? trueValue : falseValue);
    return true;
  }
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override {
    // The comparison has no tolerance. With trueValue 1 and falseValue 0.5, a float of 0.5 gives
    // false, while 0.75 declines and leaves result untouched.
    const T& v = value.Get<T>();
    if (v == trueValue)
      result = BoxedValue::Of(true);
    else if (v == falseValue)
      result = BoxedValue::Of(false);
    else
      return false;
    return true;
  }

 protected:
  // Self is the concrete class, since the builder belongs to that class and not to this template.
  // Component is named as the base directly, so this template does not appear in the description.
  template <class Self>
  static void DescribeConverter(Reflect::TypeBuilder<Self>& t) {
    t.template Base<Component>();
    t.Field("trueValue", &BoolToConverterBase::trueValue);
    t.Field("falseValue", &BoolToConverterBase::falseValue);
    ValueConverterAttribute::Declare(t, &Reflect::TypeOf<bool>(), &Reflect::TypeOf<T>(), true);
  }
};

class BoolToColorConverter : public BoolToConverterBase<Color> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BoolToColorConverter>& t) { DescribeConverter(t); }
};
class BoolToFloatConverter : public BoolToConverterBase<float> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BoolToFloatConverter>& t) { DescribeConverter(t); }
};
class BoolToIntConverter : public BoolToConverterBase<int> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BoolToIntConverter>& t) { DescribeConverter(t); }
};

// An empty text stands for an absent one: it gives no result.
class BoolToStringConverter : public Component, public IValueConverter {
 public:
  // Both start empty, so a converter with no authored texts declines true and false alike.
  std::string trueValue;
  std::string falseValue;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<BoolToStringConverter>& t);
};

class InvertBoolConverter : public Component, public IValueConverter {
 public:
  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<InvertBoolConverter>& t);
};
