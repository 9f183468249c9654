#pragma once
// Marks used beside the lookup and event components (see BindingAttributes.h
// for how a class or field carries one).
#include <string_view>

// Gives an observable field a slider in the inspector.
struct ObservableRangeAttribute {
  static constexpr std::string_view Name = "ObservableRange";
  enum class RangeType { Int = 0, Float = 1 };

  RangeType Type = RangeType::Int;
  int IntMin = 0;
  int IntMax = 0;
  float FloatMin = 0.0f;
  float FloatMax = 0.0f;

  ObservableRangeAttribute(int min, int max) : Type(RangeType::Int), IntMin(min), IntMax(max) {}
  ObservableRangeAttribute(float min, float max) : Type(RangeType::Float), FloatMin(min), FloatMax(max) {}
};

struct UnitVectorAttribute {
  static constexpr std::string_view Name = "UnitVector";
};

// On building classes that move (a ship, a custom moving building): read
// when deciding whether a building is stationary.
struct NonStationaryAttribute {
  static constexpr std::string_view Name = "NonStationary";
};
