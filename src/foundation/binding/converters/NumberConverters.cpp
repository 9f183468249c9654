/*
 * Each converter unboxes a number, computes with it and boxes the answer; the returned bool tells
 * whether there is one. Arithmetic mostly runs through Calculate: ArithmeticOf maps a converter's
 * own operation number to Arithmetic, Inverse swaps it for the way back, and the operand type
 * picks the float or the integer Apply. The converters to bool compare instead and refuse the way
 * back. The DescribeType methods give reflection the fields and the source and target types.
 */
#include "foundation/binding/converters/NumberConverters.h"

#include <cstdint>
#include <optional>

#include "engine/math/Mathf.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/util/Extensions.h"

namespace {

// ArithmeticOf casts 0 to 3 straight to this type, so the order must match the converters'
// operation enumerations.
enum class Arithmetic { Add, Subtract, Multiply, Divide };

Arithmetic Inverse(Arithmetic op) {
  switch (op) {
    case Arithmetic::Add: return Arithmetic::Subtract;
    case Arithmetic::Subtract: return Arithmetic::Add;
    case Arithmetic::Multiply: return Arithmetic::Divide;
    default: return Arithmetic::Multiply;
  }
}

// Floating point: a zero divisor gives an infinity or NaN.
float Apply(Arithmetic op, float a, float b) {
  switch (op) {
    case Arithmetic::Add: return a + b;
    case Arithmetic::Subtract: return a - b;
    case Arithmetic::Multiply: return a * b;
    default: return a / b;
  }
}

// 32-bit arithmetic that wraps around; dividing by 0 gives 0.
int Apply(Arithmetic op, int a, int b) {
  // Signed overflow is undefined in C++ while unsigned arithmetic wraps: INT_MAX + 1 comes out as
  // INT_MIN.
  const uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  switch (op) {
    case Arithmetic::Add: return static_cast<int>(x + y);
    case Arithmetic::Subtract: return static_cast<int>(x - y);
    case Arithmetic::Multiply: return static_cast<int>(x * y);
    default:
      if (b == 0) return 0;
      // INT_MIN / -1 does not fit in an int and is undefined as a signed division, so the negation
      // is done unsigned.
      if (b == -1) return static_cast<int>(0u - x);
      return a / b;
  }
}

// The arithmetic an operation enumeration names, whose Add is numbered `add`
// and is followed by Subtract, Multiply and Divide; none for other numbers.
template <class E>
std::optional<Arithmetic> ArithmeticOf(E operation, int add) {
  // With add = 1, Divide (4) becomes 3 and is accepted, while None (0) becomes -1 and Floor (5)
  // becomes 4, and both are refused.
  int n = static_cast<int>(operation) - add;
  if (n < 0 || n > 3) return std::nullopt;
  return static_cast<Arithmetic>(n);
}

// Value and modifier must share the type N, which selects the Apply overload and the type that is
// boxed. An unknown operation returns false and leaves result untouched.
template <class N, class E>
bool Calculate(E operation, int add, bool back, N value, N modifier, BoxedValue& result) {
  std::optional<Arithmetic> op = ArithmeticOf(operation, add);
  if (!op) return false;
  result = BoxedValue::Of(Apply(back ? Inverse(*op) : *op, value, modifier));
  return true;
}

}  // namespace

bool FloatOperationConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  return Calculate(operation, 0, false, value.Get<float>(), modifier, result);
}

// Multiply by 2 turns 3 into 6, and back divides 6 by 2. With a modifier of 0 that division gives
// an infinity or NaN, and the call still returns true.
bool FloatOperationConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  return Calculate(operation, 0, true, value.Get<float>(), modifier, result);
}

void FloatOperationConverter::DescribeType(Reflect::TypeBuilder<FloatOperationConverter>& t) {
  t.Base<Component>();
  t.Field("operation", &FloatOperationConverter::operation);
  t.Field("modifier", &FloatOperationConverter::modifier);
  // The last argument is true for the converters here whose TryConvertBack can succeed.
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<float>(), &Reflect::TypeOf<float>(), true);
}

bool FloatToBoolConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  result = BoxedValue::Of(Extensions::TryCompare(value.Get<float>(), comparison, reference).value_or(false));
  return true;
}

bool FloatToBoolConverter::TryConvertBack(const BoxedValue&, BoxedValue&) const { return false; }

void FloatToBoolConverter::DescribeType(Reflect::TypeBuilder<FloatToBoolConverter>& t) {
  t.Base<Component>();
  t.Field("comparison", &FloatToBoolConverter::comparison);
  t.Field("reference", &FloatToBoolConverter::reference);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<float>(), &Reflect::TypeOf<bool>(), false);
}

bool FloatToIntConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  float v = value.Get<float>();
  // Counting starts at 1 because None takes 0. None and unknown numbers match no branch, so v
  // reaches the conversion unchanged.
  if (std::optional<Arithmetic> op = ArithmeticOf(operation, 1))
    v = Apply(*op, v, modifier);
  else if (operation == MathOperation::Floor)
    v = Mathf::Floor(v);
  else if (operation == MathOperation::Round)
    v = Mathf::Round(v);
  else if (operation == MathOperation::Ceil)
    v = Mathf::Ceil(v);
  // 7 / 2 is 3.5 and becomes 3; 7 / 0 is infinity and becomes INT_MAX.
  result = BoxedValue::Of(Mathf::SaturatingToInt(v));
  return true;
}

bool FloatToIntConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  // The cast makes both operands float, so a float is boxed. A fraction cut off on the way out
  // stays lost: 7 / 2 gives 3, and back 3 * 2 gives 6.
  return Calculate(operation, 1, true, static_cast<float>(value.Get<int>()), modifier, result);
}

void FloatToIntConverter::DescribeType(Reflect::TypeBuilder<FloatToIntConverter>& t) {
  t.Base<Component>();
  t.Field("operation", &FloatToIntConverter::operation);
  t.Field("modifier", &FloatToIntConverter::modifier);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<float>(), &Reflect::TypeOf<int>(), true);
}

bool IntOperationConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  return Calculate(operation, 0, false, value.Get<int>(), modifier, result);
}

// Add and Subtract are undone exactly, even across a wrap. Divide loses its remainder, and
// Multiply by 0 gives 0 in both directions.
bool IntOperationConverter::TryConvertBack(const BoxedValue& value, BoxedValue& result) const {
  return Calculate(operation, 0, true, value.Get<int>(), modifier, result);
}

void IntOperationConverter::DescribeType(Reflect::TypeBuilder<IntOperationConverter>& t) {
  t.Base<Component>();
  t.Field("operation", &IntOperationConverter::operation);
  t.Field("modifier", &IntOperationConverter::modifier);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<int>(), &Reflect::TypeOf<int>(), true);
}

bool IntToBoolConverter::TryConvert(const BoxedValue& value, BoxedValue& result) const {
  std::optional<bool> answer = Extensions::TryCompare(value.Get<int>(), comparison, reference.Value());
  // Unlike FloatToBoolConverter, which answers false here, this fails and leaves result untouched.
  if (!answer) return false;
  result = BoxedValue::Of(*answer);
  return true;
}

bool IntToBoolConverter::TryConvertBack(const BoxedValue&, BoxedValue&) const { return false; }

void IntToBoolConverter::OnValidate() {
  if (oldReference == INT_MIN) return;
  reference.SetValue(oldReference);
  // Marks the move as done; otherwise the next validation would overwrite a reference changed
  // since.
  oldReference = INT_MIN;
}

void IntToBoolConverter::DescribeType(Reflect::TypeBuilder<IntToBoolConverter>& t) {
  t.Base<Component>();
  t.Field("comparison", &IntToBoolConverter::comparison);
  t.Field("reference", &IntToBoolConverter::reference).attributes.emplace_back(SingleLineAttribute::Name);
  // Described although private, so that an authored value can reach OnValidate.
  t.Field("oldReference", &IntToBoolConverter::oldReference, Reflect::Access::Private);
  ValueConverterAttribute::Declare(t, &Reflect::TypeOf<int>(), &Reflect::TypeOf<bool>(), false);
}

REGISTER_TYPE(FloatOperationConverter)
REGISTER_TYPE(FloatToBoolConverter)
REGISTER_TYPE(FloatToIntConverter)
REGISTER_TYPE(IntOperationConverter)
REGISTER_TYPE(IntToBoolConverter)
