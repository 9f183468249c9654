/*
 * Turns the set-piece charge into a meter and a category. The view model converts the charge to a
 * fill whose whole part is the category and whose fraction is the bar's position, and fades the
 * meter in and out around changes. The slider listens to that fill: on a new category it first
 * runs the bar to full, then writes the category back to the view model and grows the icon, and
 * when the icon is done it accepts the category as shown. That written-back category also decides
 * when the view model stops taking charge.
 */
#include "screens/hud/SetpieceDisasterCharge.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "play/state/GameState.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/UiTweens.h"

// The first cost paid adds 1 and later ones add 2, so full costs give 1, 3 and 5. With costs 100,
// 200 and 400, a charge of 150 pays the first and has 50 of 200 left over, giving 1.25; 300 pays
// two and gives 3; 350 gives 3.125. No costs give 0.
float SetpieceDisasterChargeViewModel::ChargeToFill(int charge, const std::vector<int>& costs) {
  float fill = 0.0f;
  int left = charge;
  for (size_t i = 0; i < costs.size(); ++i) {
    const int cost = costs[i];
    // With a charge that is not negative, a cost of 0 counts as paid and never reaches the
    // division.
    if (left < cost) {
      fill += static_cast<float>(left) / static_cast<float>(cost);
      break;
    }
    left -= cost;
    fill += i == 0 ? 1.0f : 2.0f;
  }
  // A fourth cost would pass the last category; the disasters know five.
  return std::min(fill, static_cast<float>(MaxCategory));
}

void SetpieceDisasterChargeViewModel::OnSetpieceDisasterChargeChanged(int value) {
  // A charge back at 0 does not empty the meter; the last fill stays. Once the slider has written
  // category 5, further charge is ignored.
  if (value <= 0 || category.Value() > 4) return;
  static const std::vector<int> noCosts;
  // Without a game state the empty list makes the fill 0.
  fill.SetValue(ChargeToFill(value, gameState ? gameState->setpieceDisasterCosts : noCosts));
  // Stamped even when the fill comes out unchanged, so continued charging keeps the meter on
  // screen.
  if (show) lastFillTime = Time::time();
}

// A kind without a sprite leaves the earlier icon in place.
void SetpieceDisasterChargeViewModel::OnSetpieceDisasterChanged(DisasterType value) {
  SpriteRef icon;
  if (effectManager && setpieceDisasterImage && effectManager->TryGetSprite(value, icon))
    setpieceDisasterImage->sprite = icon;
}

void SetpieceDisasterChargeViewModel::Start() { StartRoutine(VisibilitySequence()); }

// `lastFillTime` doubles as the signal: 0 means no fill is waiting to be shown.
Routine SetpieceDisasterChargeViewModel::VisibilitySequence() {
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  while (gameObject()->activeInHierarchy()) {
    co_await WaitUntil([this] { return lastFillTime > 0.0f; });
    if (tweenCanvasGroupAlpha) tweenCanvasGroupAlpha->Play(false, TweenBase::Direction::Forward);
    // The time is read afresh at each check, so a new fill restarts the delay. With a delay of 2,
    // fills at 10 and 11 start the fade-out just after 13.
    co_await WaitUntil([this] { return Time::time() - lastFillTime > deactivationDelay; });
    if (tweenCanvasGroupAlpha) tweenCanvasGroupAlpha->Play(false, TweenBase::Direction::Reverse);
    // Without this reset the next round would pass its first wait at once and fade the meter in
    // again with no new charge.
    lastFillTime = 0.0f;
  }
}

void SetpieceDisasterChargeViewModel::OnValidate() {
  BindableBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  if (!gameState) Log::Error("{0}: SetpieceDisasterChargeViewModel.gameState is missing", where);
  if (!canvasGroup) Log::Error("{0}: SetpieceDisasterChargeViewModel.canvasGroup is missing", where);
  if (!tweenCanvasGroupAlpha)
    Log::Error("{0}: SetpieceDisasterChargeViewModel.tweenCanvasGroupAlpha is missing", where);
  if (!setpieceDisasterImage)
    Log::Error("{0}: SetpieceDisasterChargeViewModel.setpieceDisasterImage is missing", where);
}

void SetpieceDisasterChargeViewModel::DescribeType(Reflect::TypeBuilder<SetpieceDisasterChargeViewModel>& t) {
  t.Base<BindableBehaviour>();
  t.Field("gameState", &SetpieceDisasterChargeViewModel::gameState);
  t.Field("effectManager", &SetpieceDisasterChargeViewModel::effectManager);
  t.Field("canvasGroup", &SetpieceDisasterChargeViewModel::canvasGroup);
  t.Field("tweenCanvasGroupAlpha", &SetpieceDisasterChargeViewModel::tweenCanvasGroupAlpha);
  t.Field("setpieceDisasterImage", &SetpieceDisasterChargeViewModel::setpieceDisasterImage);
  t.Field("deactivationDelay", &SetpieceDisasterChargeViewModel::deactivationDelay);
  t.Field("show", &SetpieceDisasterChargeViewModel::show);
  t.Field("setpieceDisaster", &SetpieceDisasterChargeViewModel::setpieceDisaster);
  t.Field("setpieceDisasterCharge", &SetpieceDisasterChargeViewModel::setpieceDisasterCharge);
  t.Field("category", &SetpieceDisasterChargeViewModel::category);
  t.Field("fill", &SetpieceDisasterChargeViewModel::fill);
  t.Method("OnSetpieceDisasterChanged", &SetpieceDisasterChargeViewModel::OnSetpieceDisasterChanged,
           Reflect::Access::Private);
  t.Method("OnSetpieceDisasterChargeChanged", &SetpieceDisasterChargeViewModel::OnSetpieceDisasterChargeChanged,
           Reflect::Access::Private);
}

REGISTER_TYPE(SetpieceDisasterChargeViewModel)

void SetpieceDisasterSlider::Start() {
  // Parts made after this object was enabled (its children, as a scene
  // loads) are listened to from here.
  Listen();
  // The starting category takes the same path as later ones, so the view model and the icon's size
  // agree with it from the beginning.
  OnCategoryChanged(category);
}

void SetpieceDisasterSlider::OnEnable() { Listen(); }

// Can be called repeatedly: a part already listened to is skipped, since a second subscription
// would run its handler twice and overwrite the token needed to remove the first. The parts are
// handled separately, so a missing one does not hold up the others.
void SetpieceDisasterSlider::Listen() {
  if (SetpieceDisasterChargeViewModel* model = viewModel.Get(); model && !listenedModel_) {
    listenedModel_ = model;
    fillToken_ = model->fill.OnValueChanged.Add([this](const float& v) { OnFillChanged(v); });
  }
  if (TweenSliderValue* slider = tweenSlider.Get(); slider && !listenedSlider_) {
    listenedSlider_ = slider;
    sliderToken_ = slider->OnFinished.Add([this] { OnTweenSliderFinished(); });
  }
  if (TweenRectTransformSize* size = tweenSetpieceDisasterImageSize.Get(); size && !listenedSize_) {
    listenedSize_ = size;
    sizeToken_ = size->OnFinished.Add([this] { OnTweenSizeFinished(); });
  }
}

// Removes the handlers from the objects that were subscribed to, even if the public references
// have changed since. Clearing the handles lets the next OnEnable subscribe again.
void SetpieceDisasterSlider::OnDisable() {
  if (auto* model = listenedModel_.Get()) model->fill.OnValueChanged.Remove(fillToken_);
  if (auto* slider = listenedSlider_.Get()) slider->OnFinished.Remove(sliderToken_);
  if (auto* size = listenedSize_.Get()) size->OnFinished.Remove(sizeToken_);
  listenedModel_ = nullptr;
  listenedSlider_ = nullptr;
  listenedSize_ = nullptr;
}

// With category 1 shown, a fill of 1.25 moves the bar to 0.25. A fill of 3 differs from the shown
// category, so the bar goes to 1 first. If it is already on its way to 1, nothing is started, and
// the coming finish picks up the category.
void SetpieceDisasterSlider::OnFillChanged(float value) {
  category = static_cast<int>(value);
  TweenSliderValue* slider = tweenSlider.Get();
  if (!slider) return;
  if (category == lastCategory) {
    slider->TweenTo(value - static_cast<float>(category), true, TweenBase::Direction::Forward, true);
  } else if (slider->to < 1.0f) {
    // The bar fills first; the new category follows when it is full.
    slider->TweenTo(1.0f, true, TweenBase::Direction::Forward);
  } else if (slider->state == TweenBase::State::Disabled) {
    // Already full and at rest: no finish is coming to carry the category.
    OnTweenSliderFinished();
  }
}

// Finishes within the same category are ignored. The category is read now, not when the bar set
// off, so fills that arrived meanwhile are included.
void SetpieceDisasterSlider::OnTweenSliderFinished() {
  if (category != lastCategory) OnCategoryChanged(category);
}

void SetpieceDisasterSlider::OnCategoryChanged(int value) {
  if (viewModel) viewModel->category.SetValue(value);
  // Stored before the size tween starts, because OnTweenSizeFinished reads it. `lastCategory`
  // stays behind until then, so fills arriving during the growth still count as a category change.
  grownCategory_ = value;
  if (TweenRectTransformSize* size = tweenSetpieceDisasterImageSize.Get()) {
    // Each category adds 20 to a base side of 100: category 0 gives 100, 3 gives 160 and 5 gives
    // 200.
    const float side = static_cast<float>(value) * 0.2f * 100.0f + 100.0f;
    size->TweenTo(Vector2(side, side), true, TweenBase::Direction::Forward);
  }
  for (const auto& flash : tweenGraphicAlphasOnCharge)
    if (TweenGraphicAlpha* tween = flash.Get()) tween->Play(true, TweenBase::Direction::Forward);
}

// The category the icon grew for: a fill that moved on while it grew still
// has its own category to show.
void SetpieceDisasterSlider::OnTweenSizeFinished() { lastCategory = grownCategory_; }

// The flash tweens are not checked; an empty list or a null entry just means no flash.
void SetpieceDisasterSlider::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!viewModel) Log::Error("{0}: SetpieceDisasterSlider.viewModel is missing", where);
  if (!tweenSlider) Log::Error("{0}: SetpieceDisasterSlider.tweenSlider is missing", where);
  if (!tweenSetpieceDisasterImageSize)
    Log::Error("{0}: SetpieceDisasterSlider.tweenSetpieceDisasterImageSize is missing", where);
}

// No change handlers are registered, unlike in the view model: the slider subscribes by hand in
// Listen. Its category fields are not registered either.
void SetpieceDisasterSlider::DescribeType(Reflect::TypeBuilder<SetpieceDisasterSlider>& t) {
  t.Base<Component>();
  t.Field("viewModel", &SetpieceDisasterSlider::viewModel);
  t.Field("tweenSlider", &SetpieceDisasterSlider::tweenSlider);
  t.Field("tweenSetpieceDisasterImageSize", &SetpieceDisasterSlider::tweenSetpieceDisasterImageSize);
  t.Field("tweenGraphicAlphasOnCharge", &SetpieceDisasterSlider::tweenGraphicAlphasOnCharge);
}

REGISTER_TYPE(SetpieceDisasterSlider)
