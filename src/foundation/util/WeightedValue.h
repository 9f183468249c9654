#pragma once
// A candidate of a weighted pick. Authored lists keep their weights as
// stored; only the (weight, value) constructor clamps to 0..1, so weights
// made from a formula such as 1 / distance count at most 1.
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

template <class T>
struct WeightedValue {
  T value{};
  float weight = 0.0f;

  WeightedValue() = default;
  WeightedValue(float weight_, T value_) : value(std::move(value_)), weight(Mathf::Clamp01(weight_)) {}

  bool operator==(const WeightedValue&) const = default;

  static void DescribeType(Reflect::TypeBuilder<WeightedValue>& t) {
    t.Field("value", &WeightedValue::value);
    t.Field("weight", &WeightedValue::weight);
  }
};
