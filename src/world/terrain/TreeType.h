#pragma once
// A kind of tree: which terrain prototype draws it, how its instances look,
// and the band of heights over the water line where it grows.
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {

struct TreeType {
  int treePrototypeIndex = 0;
  float scale = 1.0f;
  float baseColorIntensity = 0.8f;
  float colorVariation = 0.2f;
  int lowestHeightOverSea = 0;
  int highestHeightOverSea = 10;
  float optimalHeightBonus = 0.5f;  // authored; the band bonus below does not read it

  // The band bonus at a height over the water line: 0.25 exactly at the
  // middle of the band, 0 elsewhere and outside it. A band of one height has
  // no middle to reward.
  float GetOptimality(float height) const {
    const float lo = static_cast<float>(lowestHeightOverSea), hi = static_cast<float>(highestHeightOverSea);
    if (height < lo || height > hi || hi <= lo) return 0.0f;
    const float d = Mathf::Max(height - lo, hi - height);
    return d > (hi - lo) * 0.5f ? 0.0f : d / (hi - lo) * 0.5f;
  }

  bool operator==(const TreeType&) const = default;

  static void DescribeType(Reflect::TypeBuilder<TreeType>& t) {
    t.FullName("City.TreeType");
    t.Field("treePrototypeIndex", &TreeType::treePrototypeIndex);
    t.Field("scale", &TreeType::scale);
    t.Field("baseColorIntensity", &TreeType::baseColorIntensity);
    t.Field("colorVariation", &TreeType::colorVariation);
    t.Field("lowestHeightOverSea", &TreeType::lowestHeightOverSea);
    t.Field("highestHeightOverSea", &TreeType::highestHeightOverSea);
    t.Field("optimalHeightBonus", &TreeType::optimalHeightBonus);
  }
};

}  // namespace City
