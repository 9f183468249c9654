/*
 * Turns two ratios into bar heights and tweens both bars towards them. Set is the entry point:
 * HeightFor bounds each height, and for the solid bar BurstParticles turns a loss of height into a
 * number of pieces for the effect manager. The second bar never causes a burst.
 */
#include "screens/hud/ProgressBuildingView.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "screens/hud/InterfaceEffects.h"
#include "toolkit/tween/UiTweens.h"

float ProgressBuildingView::HeightFor(float ratio) const {
  // A NaN would pass through std::clamp unchanged and reach the bar's size.
  if (std::isnan(ratio)) ratio = 0.0f;
  // With the default heights, 0.5 gives 60, 0.1 gives 12 raised to 30, and 1.5 gives 180 cut to
  // 120. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // does not allow.
  return std::clamp(maxBuildingHeight * ratio, minBuildingHeight, std::max(minBuildingHeight, maxBuildingHeight));
}

int ProgressBuildingView::BurstParticles(float drop) {
  // The drop is in height units and negative for a fall; the negated test also rejects NaN. A drop
  // of -45 gives 45 pieces, while -0.3 passes here but rounds to 0.
  if (!(drop < -0.1f)) return 0;
  return Mathf::RoundToInt(std::fabs(drop));
}

void ProgressBuildingView::Set(float buildingRatio, float constructionRatio) {
  if (TweenRectTransformSize* tween = tweenBuilding.Get()) {
    const float h = HeightFor(buildingRatio);
    RectTransform* bar = tween->rectTransform.Get();
    // Only the height is animated, so the width is carried over from the bar, or from the tween's
    // start value when it has no bar.
    const Vector2 size = bar ? bar->sizeDelta() : tween->from;
    tween->TweenTo(Vector2(size.x, h), true, TweenBase::Direction::Forward);
    const float started = bar ? bar->sizeDelta().y : tween->from.y;
    // A fall from 120 to 60 asks for 60 pieces, which the burst cuts to 18. The height is
    // multiplied by the bar's scale so that the pieces start at its drawn top.
    if (const int particles = BurstParticles(h - started); particles > 0)
      if (InterfaceEffectManager* effects = effectManager.Get())
        effects->Burst(started * (bar ? bar->transform().localScale().y : 1.0f), particles, 50.0f);
  }
  if (TweenRectTransformSize* tween = tweenConstruction.Get()) {
    RectTransform* bar = tween->rectTransform.Get();
    const Vector2 size = bar ? bar->sizeDelta() : tween->from;
    tween->TweenTo(Vector2(size.x, HeightFor(constructionRatio)), true, TweenBase::Direction::Forward);
  }
}

void ProgressBuildingView::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!tweenBuilding) Log::Error("{0}: ProgressBuildingView.tweenBuilding is missing", where);
  if (!tweenConstruction) Log::Error("{0}: ProgressBuildingView.tweenConstruction is missing", where);
}

void ProgressBuildingView::DescribeType(Reflect::TypeBuilder<ProgressBuildingView>& t) {
  t.Base<Component>();
  t.Field("tweenBuilding", &ProgressBuildingView::tweenBuilding);
  t.Field("tweenConstruction", &ProgressBuildingView::tweenConstruction);
  t.Field("effectManager", &ProgressBuildingView::effectManager);
  t.Field("minBuildingHeight", &ProgressBuildingView::minBuildingHeight);
  t.Field("maxBuildingHeight", &ProgressBuildingView::maxBuildingHeight);
}

REGISTER_TYPE(ProgressBuildingView)
