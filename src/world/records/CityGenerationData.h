#pragma once
// The saved record of a city's layout: the city core in tile coordinates.
#include "engine/math/Vector2.h"
#include "engine/reflect/TypeBuilder.h"

struct CityGenerationData {
  Vector2 core;

  CityGenerationData() = default;
  explicit CityGenerationData(Vector2 core_) : core(core_) {}
  CityGenerationData(float x, float y) : core(x, y) {}
  bool operator==(const CityGenerationData&) const = default;

  static void DescribeType(Reflect::TypeBuilder<CityGenerationData>& t) { t.Field("core", &CityGenerationData::core); }
};
