/*
 * Watches one structure's integrity and shows a bar only around moments of damage. The game
 * state's event starts WatchSequence, which checks the objective, finds the structure, prepares
 * the bar and then calls Look at intervals. Look compares the ratio with the one it saw last and
 * starts the fade and slider tweens. When the slider finishes, OnTweenFinished sets hideTime, and
 * a later Look reads it to fade the bar out, so the two share that field as their only link.
 */
#include "screens/hud/MegastructureIntegrityView.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "play/state/GameState.h"
#include "toolkit/behaviours/SceneBehaviours.h"
#include "toolkit/tween/UiTweens.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropServices.h"

float MegastructureIntegrityView::Ratio(const City::IMegastructure& megastructure) {
  const auto* building = dynamic_cast<const City::SimpleBuildingBehaviour*>(&megastructure);
  // The negated test also turns away a maximum that is not a number. An integrity of 250 out of
  // 1000 gives 0.25; the result is not clamped.
  if (!building || !(building->maxIntegrity > 0.0f)) return 0.0f;
  return building->integrity / building->maxIntegrity;
}

void MegastructureIntegrityView::OnEnable() {
  if (GameState* state = gameState.Get()) {
    // The listened handles remember where each token was issued, so OnDisable unsubscribes from
    // those objects even if the public handles are changed in between.
    listenedState_ = state;
    initializedToken_ = state->OnInitialized.Add([this] { OnInitialized(); });
  }
  if (TweenSliderValue* slider = tweenSlider.Get()) {
    listenedSlider_ = slider;
    finishedToken_ = slider->OnFinished.Add([this] { OnTweenFinished(); });
  }
}

void MegastructureIntegrityView::OnDisable() {
  if (GameState* state = listenedState_.Get()) state->OnInitialized.Remove(initializedToken_);
  if (TweenSliderValue* slider = listenedSlider_.Get()) slider->OnFinished.Remove(finishedToken_);
  listenedState_ = nullptr;
  listenedSlider_ = nullptr;
}

void MegastructureIntegrityView::OnInitialized() { StartRoutine(WatchSequence()); }

// A move that ends at time 12 with a hang time of 1 allows the fade from time 13, at the first
// look after that.
void MegastructureIntegrityView::OnTweenFinished() { hideTime = Time::time() + hangTime; }

Routine MegastructureIntegrityView::WatchSequence() {
  co_await WaitForEndOfFrame();
  const GameState* state = gameState.Get();
  if (!state || state->ActiveObjectiveType() != ObjectiveType::Challenge) {
    gameObject()->SetActive(false);
    co_return;
  }
  co_await WaitForSeconds(1.0f);
  const City::IObstacleQueries* obstacles = obstacleManager.Get();
  Component* found = obstacles ? dynamic_cast<Component*>(obstacles->Megastructure()) : nullptr;
  // Held as a handle across the waits below, so the loop can notice that the structure has gone
  // and end.
  Handle<Component> megastructure = found;
  if (!megastructure) {
    Log::Error("Failed to locate megastructure");
    co_return;
  }
  if (AnchorToWorld* anchor = anchorToWorld.Get()) {
    // The target is set before the anchor is enabled, so it never starts following without one.
    anchor->target = megastructure->gameObject();
    anchor->SetEnabled(true);
  }
  // The slider's object becomes active below, but at alpha 0 the bar stays unseen until the first
  // damage fades it in.
  if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
  if (TweenSliderValue* slider = tweenSlider.Get()) slider->gameObject()->SetActive(true);
  // Starting from full means a structure that is already damaged shows its bar at the first look.
  lastRatio_ = 1.0f;
  while (megastructure) {
    co_await WaitForSeconds(updateTime);
    // The structure may have gone during the wait, so it is tested again before use. A disabled
    // view skips the look but keeps the routine alive.
    if (!enabled() || !megastructure) continue;
    Look(*dynamic_cast<City::IMegastructure*>(megastructure.Get()));
  }
}

void MegastructureIntegrityView::Look(const City::IMegastructure& megastructure) {
  TweenSliderValue* slider = tweenSlider.Get();
  TweenCanvasGroupAlpha* fade = tweenCanvasGroupAlpha.Get();
  const bool barMoving = slider && slider->state != TweenBase::State::Disabled;
  // A bar that is moving again is left visible, since the end of that move will set a new
  // hideTime.
  if (hideTime > 0.0f && Time::time() > hideTime && !barMoving) {
    if (fade) {
      fade->duration = transitionOff;
      fade->Play(false, TweenBase::Direction::Reverse);
    }
    // Clearing the time makes the fade-out play once instead of at every later look.
    hideTime = 0.0f;
  }
  // This comes after the hiding step, so when both apply in one look the fade-in is the last call
  // made.
  const float ratio = Ratio(megastructure);
  if (lastRatio_ > ratio) {
    // Damage since the last look: show the bar and move it.
    if (fade) {
      fade->duration = transitionOn;
      fade->Play(false, TweenBase::Direction::Forward);
    }
    if (slider) slider->Tween(lastRatio_, ratio, true, TweenBase::Direction::Forward);
  }
  // Also follows repairs, which show nothing. Going from 0.8 to 0.9 moves only this baseline, and
  // a later fall to 0.7 then animates from 0.9.
  lastRatio_ = ratio;
}

void MegastructureIntegrityView::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!gameState) Log::Error("{0}: MegastructureIntegrityView.gameState is missing", where);
  if (!tweenSlider) Log::Error("{0}: MegastructureIntegrityView.tweenSlider is missing", where);
}

void MegastructureIntegrityView::DescribeType(Reflect::TypeBuilder<MegastructureIntegrityView>& t) {
  t.Base<Component>();
  t.Field("gameState", &MegastructureIntegrityView::gameState);
  t.Field("obstacleManager", &MegastructureIntegrityView::obstacleManager);
  t.Field("tweenSlider", &MegastructureIntegrityView::tweenSlider);
  t.Field("anchorToWorld", &MegastructureIntegrityView::anchorToWorld);
  t.Field("canvasGroup", &MegastructureIntegrityView::canvasGroup);
  t.Field("tweenCanvasGroupAlpha", &MegastructureIntegrityView::tweenCanvasGroupAlpha);
  t.Field("updateTime", &MegastructureIntegrityView::updateTime);
  t.Field("hangTime", &MegastructureIntegrityView::hangTime);
  t.Field("transitionOn", &MegastructureIntegrityView::transitionOn);
  t.Field("transitionOff", &MegastructureIntegrityView::transitionOff);
  t.Field("hideTime", &MegastructureIntegrityView::hideTime);
}

REGISTER_TYPE(MegastructureIntegrityView)
