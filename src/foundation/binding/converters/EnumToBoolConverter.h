#pragma once
// True when the value is the authored enumeration member. Back: true gives
// that member; false gives the member numbered 0 and declines, so the
// source is left as it is.
#include "engine/core/Component.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/binding/IValueConverter.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

template <class T>
class EnumToBoolConverter : public Component, public IValueConverter {
 public:
  T type{};

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override {
    const T* v = value.TryGet<T>();
    result = BoxedValue::Of(v && *v == type);
    return true;
  }
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override {
    bool chosen = value.Get<bool>();
    result = BoxedValue::Of(chosen ? type : T{});
    return chosen;
  }

 protected:
  template <class Self>
  static void DescribeConverter(Reflect::TypeBuilder<Self>& t) {
    t.template Base<Component>();
    t.Field("type", &EnumToBoolConverter::type);
    ValueConverterAttribute::Declare(t, &Reflect::TypeOf<T>(), &Reflect::TypeOf<bool>(), true);
  }
};

class ControlModeToBoolConverter : public EnumToBoolConverter<ControlMode> {
 public:
  static void DescribeType(Reflect::TypeBuilder<ControlModeToBoolConverter>& t) { DescribeConverter(t); }
};
class DisasterTypeToBoolConverter : public EnumToBoolConverter<DisasterType> {
 public:
  static void DescribeType(Reflect::TypeBuilder<DisasterTypeToBoolConverter>& t) { DescribeConverter(t); }
};
