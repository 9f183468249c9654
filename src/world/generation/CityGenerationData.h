#pragma once
// The saved layout of a generated city: where its core lies, in tile
// coordinates (a drawn core sits at the centre of a block).
#include "engine/math/Vector2.h"
#include "engine/reflect/TypeBuilder.h"

class CityGenerationData {
 public:
  Vector2 core;

  CityGenerationData() = default;
  explicit CityGenerationData(Vector2 core) : core(core) {}
  CityGenerationData(float x, float y) : core(x, y) {}

  bool operator==(const CityGenerationData&) const = default;

  static void DescribeType(Reflect::TypeBuilder<CityGenerationData>& t) { t.Field("core", &CityGenerationData::core); }
};
