#pragma once
// What the arcade objective (`ArcadeObjectiveManager`, which takes this in
// as a base) tells queued score popups: the largest scale they are given.
// Above 0, popups scale their size tween by clamp01(1 / maxPopupScale)
// instead of their label.
class ArcadePopupScale {
 public:
  virtual ~ArcadePopupScale() = default;
  float maxPopupScale = 5.0f;
};
