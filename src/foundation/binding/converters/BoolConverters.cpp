/*
 * Converts truth values to authored texts or to their opposites and back, returning false where
 * there is no result. The remaining bool converters are only registered here, their code being in
 * the header template.
 */
#include "foundation/binding/converters/BoolConverters.h"

bool BoolToStringConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  const std::string& text = value.Get<bool>() ? trueValue : falseValue;
  // Declining before the assignment leaves the caller's result as it was.
  if (text.empty()) return false;
  result = BoxedValue::Of(text);
  return true;
}

bool BoolToStringConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  const std::string& text = value.Get<std::string>();
  // Matches are exact, including case. If both authored texts are the same, the first test wins
  // and the answer is true.
  if (text == trueValue)
    result = BoxedValue::Of(true);
  else if (text == falseValue)
    result = BoxedValue::Of(false);
  else
    return false;
  return true;
}

void BoolToStringConverter::DescribeType(Reflect::TypeBuilder<BoolToStringConverter>& t) {
  t.Base<Component>();
  t.Field("trueValue", &BoolToStringConverter::trueValue);
  t.Field("falseValue", &BoolToStringConverter::falseValue);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<bool>(), &Reflect::TypeOf<std::string>(), true);
}

bool InvertBoolConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  result = BoxedValue::Of(!value.Get<bool>());
  return true;
}

bool InvertBoolConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  // Inversion undoes itself: true goes out as false, and false comes back as true.
  return TryConvert(value, result);
}

void InvertBoolConverter::DescribeType(Reflect::TypeBuilder<InvertBoolConverter>& t) {
  t.Base<Component>();
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<bool>(), &Reflect::TypeOf<bool>(), true);
}

REGISTER_TYPE(BoolToColorConverter)
REGISTER_TYPE(BoolToFloatConverter)
REGISTER_TYPE(BoolToIntConverter)
REGISTER_TYPE(BoolToStringConverter)
REGISTER_TYPE(InvertBoolConverter)
