#pragma once
// The progress building: two vertical bars, the solid one for finished
// buildings and the one behind it for finished plus unfinished ones. A
// ratio of 1 fills a bar to `maxBuildingHeight`; no bar is drawn below
// `minBuildingHeight`. A solid bar that falls throws off a burst of pieces.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class InterfaceEffectManager;
class TweenRectTransformSize;

class ProgressBuildingView : public Component {
 public:
  Handle<TweenRectTransformSize> tweenBuilding;
  Handle<TweenRectTransformSize> tweenConstruction;
  Handle<InterfaceEffectManager> effectManager;
  float minBuildingHeight = 30.0f;
  float maxBuildingHeight = 120.0f;

  // Ratios that are not numbers count as 0.
  void Set(float buildingRatio, float constructionRatio);
  float HeightFor(float ratio) const;
  // The pieces a fall of the solid bar throws off (before the burst's own
  // bounds): none unless it falls by more than a tenth.
  static int BurstParticles(float drop);

  static void DescribeType(Reflect::TypeBuilder<ProgressBuildingView>& t);

 protected:
  void OnValidate() override;
};
