#pragma once
// Converters from a button's state flags; neither converts back.
#include <vector>

#include "engine/core/Component.h"
#include "foundation/binding/IValueConverter.h"
#include "foundation/binding/SerializedBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"

// True when the state has no flag outside `states` (so state 0 is true).
class ButtonStateToBoolConverter : public Component, public IValueConverter {
 public:
  ButtonState states = static_cast<ButtonState>(0);

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<ButtonStateToBoolConverter>& t);
};

// The authored number for exactly that state, 0 when there is none.
class ButtonStateToFloatConverter : public SerializedBehaviour, public IValueConverter {
 public:
  struct Entry {
    ButtonState key = static_cast<ButtonState>(0);
    float value = 0.0f;
    static void DescribeType(Reflect::TypeBuilder<Entry>& t);
  };
  std::vector<Entry> values;

  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override;
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override;

  static void DescribeType(Reflect::TypeBuilder<ButtonStateToFloatConverter>& t);
};
