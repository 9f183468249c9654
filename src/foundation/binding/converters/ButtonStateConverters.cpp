/*
 * Tests a button's flags against an allowed set, or looks up a number for one exact combination of
 * flags. The forward conversions give a result for every state, and the back conversions always
 * decline.
 */
#include "foundation/binding/converters/ButtonStateConverters.h"

#include "foundation/binding/BindingAttributes.h"

bool ButtonStateToBoolConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  // Clears the allowed flags and checks that nothing is left. With states 3, state 1 leaves 0 and
  // gives true, while state 5 leaves 4 and gives false.
  result = BoxedValue::Of((value.Get<ButtonState>() & ~states) == static_cast<ButtonState>(0));
  return true;
}

bool ButtonStateToBoolConverter::TryConvertBack(const BoxedValue&, BoxedValue&) const { return false; }

void ButtonStateToBoolConverter::DescribeType(Reflect::TypeBuilder<ButtonStateToBoolConverter>& t) {
  t.Base<Component>();
  t.Field("states", &ButtonStateToBoolConverter::states);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<ButtonState>(), &Reflect::TypeOf<bool>(), false);
}

bool ButtonStateToFloatConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  ButtonState state = value.Get<ButtonState>();
  float number = 0.0f;
  // The first entry with an equal key wins, so later duplicates have no effect. Flags are not
  // matched singly: state 3 does not find entries for 1 or 2.
  for (const Entry& e : values)
    if (e.key == state) {
      number = e.value;
      break;
    }
  result = BoxedValue::Of(number);
  return true;
}

bool ButtonStateToFloatConverter::TryConvertBack(const BoxedValue&, BoxedValue&) const { return false; }

void ButtonStateToFloatConverter::Entry::DescribeType(Reflect::TypeBuilder<Entry>& t) {
  t.Field("key", &Entry::key);
  t.Field("value", &Entry::value);
}

void ButtonStateToFloatConverter::DescribeType(Reflect::TypeBuilder<ButtonStateToFloatConverter>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("values", &ButtonStateToFloatConverter::values);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<ButtonState>(), &Reflect::TypeOf<float>(), false);
}

REGISTER_TYPE(ButtonStateToBoolConverter)
REGISTER_TYPE(ButtonStateToFloatConverter)
