#pragma once
// The set-piece disaster's charge meter. The view model turns the charge
// the level gathered into a fill whose whole part is the category reached
// (the first cost adds 1, each later one 2, up to 5) and fades the meter in
// on every change and out a while after the last; the slider animates the
// fill and publishes the category once the bar has filled and the icon has
// grown.
#include <vector>

#include "engine/core/Event.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

class CanvasGroup;
class EffectManager;
class GameState;
class Image;
class TweenCanvasGroupAlpha;
class TweenGraphicAlpha;
class TweenRectTransformSize;
class TweenSliderValue;

class SetpieceDisasterChargeViewModel : public BindableBehaviour {
 public:
  static constexpr int MaxCategory = 5;

  Handle<GameState> gameState;
  Handle<EffectManager> effectManager;
  Handle<CanvasGroup> canvasGroup;
  Handle<TweenCanvasGroupAlpha> tweenCanvasGroupAlpha;
  Handle<Image> setpieceDisasterImage;
  float deactivationDelay = 2.0f;
  bool show = true;
  ObservableDisasterType setpieceDisaster{DisasterType::None};
  Int setpieceDisasterCharge{0};
  Int category{0};
  Float fill{0.0f};
  float lastFillTime = 0.0f;  // game time of the last change; 0: no fade-out pending

  // The fill a charge reaches over the costs, at most MaxCategory.
  static float ChargeToFill(int charge, const std::vector<int>& costs);

  static void DescribeType(Reflect::TypeBuilder<SetpieceDisasterChargeViewModel>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  void OnSetpieceDisasterChanged(DisasterType value);
  void OnSetpieceDisasterChargeChanged(int value);
  Routine VisibilitySequence();
};

class SetpieceDisasterSlider : public Component {
 public:
  Handle<SetpieceDisasterChargeViewModel> viewModel;
  Handle<TweenSliderValue> tweenSlider;
  Handle<TweenRectTransformSize> tweenSetpieceDisasterImageSize;
  std::vector<Handle<TweenGraphicAlpha>> tweenGraphicAlphasOnCharge;
  int lastCategory = 0;
  int category = 0;

  void OnCategoryChanged(int value);
  void OnFillChanged(float value);
  void OnTweenSliderFinished();
  void OnTweenSizeFinished();

  static void DescribeType(Reflect::TypeBuilder<SetpieceDisasterSlider>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void Listen();
  Handle<SetpieceDisasterChargeViewModel> listenedModel_;
  Handle<TweenSliderValue> listenedSlider_;
  Handle<TweenRectTransformSize> listenedSize_;
  int grownCategory_ = 0;
  EventToken fillToken_ = 0;
  EventToken sliderToken_ = 0;
  EventToken sizeToken_ = 0;
};
