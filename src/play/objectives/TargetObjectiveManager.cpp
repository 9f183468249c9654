/*
 * Plays out a level that is won or lost through target buildings. Initialize supplies the
 * configuration that CalculateEndConditions reads, so it has to come first; the latter then has
 * targets drawn, or registers a one-building goal, and starts the countdown. While enabled, the
 * component listens to the target tracker, the destruction tracker and the timer, and turns their
 * news into EndGame calls on the game state.
 */
#include "play/objectives/TargetObjectiveManager.h"

#include <string>

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/TargetGenerator.h"
#include "play/objectives/TargetProgressTracker.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"

bool TargetObjectiveManager::HasTypedTargets() const {
  TargetProgressTracker* tracker = targetProgressTracker.Get();
  return tracker && tracker->HasTypedTargets();
}

DetailedObjectiveType TargetObjectiveManager::DetailedObjective() const {
  // The count is the one asked for until the draw and the one drawn afterwards.
  if (TargetCount() <= 0) return DetailedObjectiveType::AnyTarget;
  // The tracker keeps its answer from the first read, so it is asked only
  // once the targets are drawn.
  if (endConditionsCalculated_ && HasTypedTargets()) return DetailedObjectiveType::TypedTarget;
  return DetailedObjectiveType::Target;
}

std::vector<City::SimpleBuildingBehaviour*> TargetObjectiveManager::FitBuildings() const {
  const TargetProgressTracker* tracker = targetProgressTracker.Get();
  // With fewer than two targets the base class decides what to fit. Otherwise the list holds the
  // targets still registered, which shrinks as they fall while TargetCount() stays put.
  if (TargetCount() < 2 || !tracker) return ObjectiveManager::FitBuildings();
  return tracker->Targets();
}

void TargetObjectiveManager::CalculateEndConditions() {
  // Read before anything else, so that a configuration without a timer throws before a target is
  // drawn or registered.
  const int timer = levelConfiguration.timer.value();
  const std::string where = DataPlace(*this);
  if (TargetCount() <= 0) {
    if (DestructionProgressTracker* destruction = destructionProgressTracker.Get())
      destruction->SetTarget(1, DamageType::None);
    else
      Log::Error("{0}: TargetObjectiveManager.destructionProgressTracker is missing; no building ends the level",
                 where);
  } else if (TargetGenerator* generator = targetGenerator.Get()) {
    const CityConfiguration& city = levelConfiguration.city;
    const int drawn = generator->DrawTargets(city.targetCount, city.targetRules, city.allowedTargetTypes, false, false);
    // Fewer targets may be found than asked for: with 5 asked and 3 drawn, TargetCount() reads 3
    // from here on.
    levelConfiguration.city.targetCount = drawn;
    // The level's own configuration tells the same count to its other readers.
    if (GameState* state = gameState.Get()) state->levelConfiguration.city.targetCount = drawn;
  } else {
    Log::Error("{0}: TargetObjectiveManager.targetGenerator is missing; no targets are drawn", where);
  }
  // Set only after the draw, since it lets DetailedObjective ask the tracker, whose first answer
  // sticks.
  endConditionsCalculated_ = true;
  // Zero or less means a level without a time limit; the timer is left alone.
  if (timer <= 0) return;
  if (GameTimer* t = gameTimer.Get())
    t->StartTimer(timer, true);
  else
    Log::Error("{0}: TargetObjectiveManager.gameTimer is missing; the level has no countdown", where);
}

void TargetObjectiveManager::EndGame(GameEndType type) const {
  if (GameState* state = gameState.Get()) state->EndGame(type);
}

// Wait ends nothing. After a Fail the flag shuts this handler for good, so even a tracker that is
// reset and later passes cannot win the level here.
void TargetObjectiveManager::OnTargetResult(Result value) {
  if (!result_.Changed(value) || failedOnTargets) return;
  if (value == Result::Fail) {
    // Set before EndGame, so a result raised while the end is being handled is already ignored.
    failedOnTargets = true;
    EndGame(GameEndType::Lose);
  } else if (value == Result::Pass) {
    EndGame(GameEndType::Win);
  }
}

void TargetObjectiveManager::OnTargetReached(DamageType, int) { EndGame(GameEndType::Win); }

void TargetObjectiveManager::OnTimerState(TweenBase::State value) {
  // A stopped timer counts as a loss just like one that ran out. failedOnTargets stays false here,
  // so a later Pass still gets through to EndGame.
  if (timerState_.Changed(value) && value == TweenBase::State::Disabled) EndGame(GameEndType::Lose);
}

// Change-only, as the growth objective: the timer starts Disabled.
void TargetObjectiveManager::OnEnable() {
  // The handles subscribed to are kept apart from the authored ones, so OnDisable unsubscribes
  // from the same objects even if the fields change meanwhile.
  subscribedTracker_ = targetProgressTracker;
  if (TargetProgressTracker* tracker = subscribedTracker_.Get()) {
    // Takes the present result as the baseline: a Pass or Fail already standing at this point ends
    // nothing, only a later change does.
    result_.Reset(tracker->result.Value());
    resultToken_ = tracker->result.OnValueChanged.Add(this, &TargetObjectiveManager::OnTargetResult);
  }
  subscribedDestruction_ = destructionProgressTracker;
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    reachedToken_ = destruction->OnTargetReached.Add(this, &TargetObjectiveManager::OnTargetReached);
  subscribedTimer_ = gameTimer;
  if (GameTimer* t = subscribedTimer_.Get()) {
    timerState_.Reset(t->state.Value());
    timerToken_ = t->state.OnValueChanged.Add(this, &TargetObjectiveManager::OnTimerState);
  }
}

void TargetObjectiveManager::OnDisable() {
  if (TargetProgressTracker* tracker = subscribedTracker_.Get()) tracker->result.OnValueChanged.Remove(resultToken_);
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    destruction->OnTargetReached.Remove(reachedToken_);
  if (GameTimer* t = subscribedTimer_.Get()) t->state.OnValueChanged.Remove(timerToken_);
  // Cleared along with the tokens, so a second disable finds nothing to remove.
  subscribedTracker_ = nullptr;
  subscribedDestruction_ = nullptr;
  subscribedTimer_ = nullptr;
  resultToken_ = reachedToken_ = timerToken_ = 0;
}

void TargetObjectiveManager::OnValidate() {
  ReportMissing("TargetObjectiveManager", {{"gameState", gameState.IsAssigned()},
                                           {"gameTimer", gameTimer.IsAssigned()},
                                           {"destructionProgressTracker", destructionProgressTracker.IsAssigned()},
                                           {"targetProgressTracker", targetProgressTracker.IsAssigned()},
                                           {"targetGenerator", targetGenerator.IsAssigned()}});
}

void TargetObjectiveManager::DescribeType(Reflect::TypeBuilder<TargetObjectiveManager>& t) {
  t.Base<ObjectiveManager>();
  t.Field("gameTimer", &TargetObjectiveManager::gameTimer);
  t.Field("destructionProgressTracker", &TargetObjectiveManager::destructionProgressTracker);
  t.Field("targetProgressTracker", &TargetObjectiveManager::targetProgressTracker);
  t.Field("targetGenerator", &TargetObjectiveManager::targetGenerator);
  t.Field("failedOnTargets", &TargetObjectiveManager::failedOnTargets);
}

REGISTER_TYPE(TargetObjectiveManager)
