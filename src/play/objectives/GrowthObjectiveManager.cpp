/*
 * Turns two signals, the growth tracker's result and the state of the countdown, into one call to
 * the game state that ends the level. Initialize keeps the length of the countdown,
 * CalculateEndConditions later resets the tracker and starts the clock, and the handlers hooked up
 * in OnEnable wait for an outcome. The tracker and timer are remembered at subscription, so that
 * OnDisable unhooks from the very objects it hooked up to, even if the public handles have been
 * reassigned since.
 */
#include "play/objectives/GrowthObjectiveManager.h"

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/GrowthProgressTracker.h"
#include "play/objectives/MegastructureObjectiveManager.h"
#include "play/objectives/SandboxObjectiveManager.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"

// --- General ---

const char* GrowthObjectiveManager::ClassName() const {
  // The challenge shares this code, so the name is picked by objective type and log lines point at
  // the class that is really in the scene.
  return ObjectiveType() == ::ObjectiveType::Challenge ? "MegastructureObjectiveManager" : "GrowthObjectiveManager";
}

void GrowthObjectiveManager::Initialize(const LevelConfiguration& levelConfiguration) {
  timer = levelConfiguration.timer.value();
}

void GrowthObjectiveManager::CalculateEndConditions() {
  if (GrowthProgressTracker* tracker = growthProgressTracker.Get())
    tracker->Reset();
  else
    Log::Error("{0}: {1}.growthProgressTracker is missing; growth never ends the level", DataPlace(*this), ClassName());
  // Zero or less means an untimed level. Leaving before the timer is looked up keeps such a level
  // from logging a missing gameTimer.
  if (timer <= 0) return;
  if (GameTimer* t = gameTimer.Get())
    t->StartTimer(timer, true);
  else
    Log::Error("{0}: {1}.gameTimer is missing; the level has no countdown", DataPlace(*this), ClassName());
}

// Change-only: the timer starts Disabled, so hearing its present state
// would end every timed level at once.
void GrowthObjectiveManager::OnEnable() {
  subscribedTracker_ = growthProgressTracker;
  if (GrowthProgressTracker* tracker = subscribedTracker_.Get()) {
    // The watch is seeded with the present value before subscribing, so a later report of that
    // same value does not count as a change.
    result_.Reset(tracker->result.Value());
    resultToken_ = tracker->result.OnValueChanged.Add(this, &GrowthObjectiveManager::OnGrowthResult);
  }
  subscribedTimer_ = gameTimer;
  if (GameTimer* t = subscribedTimer_.Get()) {
    timerState_.Reset(t->state.Value());
    timerToken_ = t->state.OnValueChanged.Add(this, &GrowthObjectiveManager::OnTimerState);
  }
}

void GrowthObjectiveManager::OnDisable() {
  if (GrowthProgressTracker* tracker = subscribedTracker_.Get()) tracker->result.OnValueChanged.Remove(resultToken_);
  if (GameTimer* t = subscribedTimer_.Get()) t->state.OnValueChanged.Remove(timerToken_);
  subscribedTracker_ = nullptr;
  subscribedTimer_ = nullptr;
  resultToken_ = timerToken_ = 0;
}

void GrowthObjectiveManager::OnGrowthResult(Result value) {
  GameState* state = gameState.Get();
  // Changed comes first in the condition so that the watch sees each value, Wait included, before
  // the other tests can cut the expression short.
  if (!result_.Changed(value) || !state || value == Result::Wait) return;
  state->EndGame(value == Result::Pass ? GameEndType::Win : GameEndType::Lose);
}

void GrowthObjectiveManager::OnTimerState(TweenBase::State value) {
  GameState* state = gameState.Get();
  // Disabled is read as the end of the countdown. LoseOnTimer is asked last, so a subclass can let
  // the clock run out without losing.
  if (timerState_.Changed(value) && state && value == TweenBase::State::Disabled && LoseOnTimer())
    state->EndGame(GameEndType::Lose);
}

void GrowthObjectiveManager::OnValidate() {
  ReportMissing(ClassName(), {{"gameState", gameState.IsAssigned()},
                              {"gameTimer", gameTimer.IsAssigned()},
                              {"growthProgressTracker", growthProgressTracker.IsAssigned()}});
}

void GrowthObjectiveManager::DescribeType(Reflect::TypeBuilder<GrowthObjectiveManager>& t) {
  t.Base<ObjectiveManager>();
  t.Field("gameTimer", &GrowthObjectiveManager::gameTimer);
  t.Field("growthProgressTracker", &GrowthObjectiveManager::growthProgressTracker);
  t.Field("timer", &GrowthObjectiveManager::timer);
}

// --- Challenge ---

DetailedObjectiveType MegastructureObjectiveManager::DetailedObjective() const {
  // The manager's own obstacleManager wins over the game state's. With neither, the answer is the
  // plain Megastructure kind.
  const ::ObstacleManager* obstacles = obstacleManager.Get();
  if (!obstacles)
    if (const GameState* state = gameState.Get()) obstacles = state->Obstacles();
  return obstacles && obstacles->megastructure == MegastructureType::LaunchPad
             ? DetailedObjectiveType::LaunchMegastructure
             : DetailedObjectiveType::Megastructure;
}

void MegastructureObjectiveManager::DescribeType(Reflect::TypeBuilder<MegastructureObjectiveManager>& t) {
  t.Base<GrowthObjectiveManager>();
  t.Field("obstacleManager", &MegastructureObjectiveManager::obstacleManager);
}

// The sandbox manager is defined wholly in its header, so its registration sits here with its
// siblings.
REGISTER_TYPE(GrowthObjectiveManager)
REGISTER_TYPE(MegastructureObjectiveManager)
REGISTER_TYPE(SandboxObjectiveManager)
