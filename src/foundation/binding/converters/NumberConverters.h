#pragma once
// Converters between numbers, and from numbers to truth values by a
// comparison. Integer arithmetic wraps around at the 32-bit range and never
// overflows: a division by 0 gives 0 and a division by -1 negates (the
// lowest integer stays itself). Floats reach integers defined for every
// input: NaN gives 0, values beyond the range give its nearest end.
#include <climits>

#include "engine/core/Component.h"
#include "foundation/binding/IValueConverter.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

// value + - * / modifier; back the inverse.
class FloatOperationConverter : public Component, public IValueConverter {
 public:
  REFLECT_NESTED_ENUM(MathOperation, int, Add = 0, Subtract = 1, Multiply = 2, Divide = 3)

  MathOperation operation = MathOperation::Add;
  float modifier = 0.0f;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<FloatOperationConverter>& t);
};

// value compared with reference, exactly; an unknown comparison gives false.
class FloatToBoolConverter : public Component, public IValueConverter {
 public:
  Comparison comparison = Comparison::NotEquals;
  float reference = 0.0f;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<FloatToBoolConverter>& t);
};

// The operation, then truncation toward zero. Back only for the four
// arithmetic operations, inverted in floating point.
class FloatToIntConverter : public Component, public IValueConverter {
 public:
  REFLECT_NESTED_ENUM(MathOperation, int, None = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4, Floor = 5,
                      Round = 6, Ceil = 7)

  MathOperation operation = MathOperation::None;
  float modifier = 0.0f;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<FloatToIntConverter>& t);
};

class IntOperationConverter : public Component, public IValueConverter {
 public:
  REFLECT_NESTED_ENUM(MathOperation, int, Add = 0, Subtract = 1, Multiply = 2, Divide = 3)

  MathOperation operation = MathOperation::Add;
  int modifier = 0;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<IntOperationConverter>& t);
};

// value compared with the reference observable's current value (read at
// each conversion, so the threshold can itself be bound); an unknown
// comparison gives no result.
class IntToBoolConverter : public Component, public IValueConverter {
 public:
  Comparison comparison = Comparison::NotEquals;
  Int reference{0};

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<IntToBoolConverter>& t);

 protected:
  // Moves a threshold kept as a plain integer into `reference`.
  void OnValidate() override;

 private:
  // INT_MIN: nothing left to move. That is also the default, so a converter
  // authored without the field keeps its reference.
  int oldReference = INT_MIN;
};
