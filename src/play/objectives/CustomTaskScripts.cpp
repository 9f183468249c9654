// The task list's two level scripts: the set-piece charge tracker and the
// one-condition completion watch.
#include <string>

#include "control/input/PlayerController.h"
#include "disasters/defenses/FireResponseManager.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/OperationErrors.h"
#include "play/objectives/GameScore.h"
#include "play/objectives/SetpieceDisasterChargeTracker.h"
#include "play/objectives/SpecialSetpieceCustomTaskComplete.h"
#include "play/state/GameState.h"

// --- The set-piece charge tracker ---

GameState* SetpieceDisasterChargeTracker::State() const { return DependencyLocator::Resolve(gameState); }

// None leaves the set-piece disaster already in the game state as it is; any other value replaces
// it once, at the start.
void SetpieceDisasterChargeTracker::Start() {
  if (overrideSetpieceDisaster == DisasterType::None) return;
  if (GameState* state = State()) state->setpieceDisaster.SetValue(overrideSetpieceDisaster);
}

// Both sources are resolved here and kept in handles, because a later resolve could give another
// object. OnDisable must remove the tokens from the very objects that issued them. A source that
// can't be found is skipped, and the other one still works.
void SetpieceDisasterChargeTracker::OnEnable() {
  subscribedPlayer_ = DependencyLocator::Resolve(playerController);
  if (PlayerController* p = subscribedPlayer_.Get())
    plantedToken_ = p->OnTreePlanted.Add(this, &SetpieceDisasterChargeTracker::OnTreePlanted);
  subscribedDisasters_ = DependencyLocator::Resolve(disasterManager);
  if (::DisasterManager* d = subscribedDisasters_.Get())
    spawnedToken_ = d->OnDisasterSpawned.Add(this, &SetpieceDisasterChargeTracker::OnDisasterSpawned);
}

void SetpieceDisasterChargeTracker::OnDisable() {
  if (PlayerController* p = subscribedPlayer_.Get()) p->OnTreePlanted.Remove(plantedToken_);
  if (::DisasterManager* d = subscribedDisasters_.Get()) d->OnDisasterSpawned.Remove(spawnedToken_);
  subscribedPlayer_ = nullptr;
  subscribedDisasters_ = nullptr;
  plantedToken_ = spawnedToken_ = 0;
}

// Every planted tree is worth one charge, wherever it stands: the tile is ignored. SetValue is
// used so that the charge changes through its observable.
void SetpieceDisasterChargeTracker::OnTreePlanted(City::MapTile) {
  if (GameState* state = State()) state->setpieceDisasterCharge.SetValue(state->setpieceDisasterCharge.Value() + 1);
}

// Disasters that aren't set pieces pass through without effect, so they neither report nor use up
// the tracker. The three reactions are independent switches.
void SetpieceDisasterChargeTracker::OnDisasterSpawned(Disaster* disaster) {
  if (!disaster || !Helpers::IsSetpiece(disaster->DisasterType())) return;
  if (raiseCustomTaskResultEventOnTrigger)
    GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Publish(Result::Pass);
  // The score comes from the disaster's category and is set after the pass has been published.
  // While the game has not ended, the next strikes used make GameScore work out its score afresh
  // from the strike total.
  if (scoreGameOnTrigger) {
    const int score = ScoreForCategory(disaster->category);
    Log::Info("overriding score to {0}", score);
    if (GameScore* s = DependencyLocator::Resolve(gameScore)) s->SetScore(score);
  }
  // Comes last, as disabling ends the tracking: trees planted afterwards add no charge and later
  // set pieces trigger nothing until the component is enabled again.
  if (stopTrackingAfterTrigger) SetEnabled(false);
}

void SetpieceDisasterChargeTracker::DescribeType(Reflect::TypeBuilder<SetpieceDisasterChargeTracker>& t) {
  t.Base<Component>();
  t.Field("gameState", &SetpieceDisasterChargeTracker::gameState);
  t.Field("disasterManager", &SetpieceDisasterChargeTracker::disasterManager);
  t.Field("playerController", &SetpieceDisasterChargeTracker::playerController);
  t.Field("gameScore", &SetpieceDisasterChargeTracker::gameScore);
  t.Field("overrideSetpieceDisaster", &SetpieceDisasterChargeTracker::overrideSetpieceDisaster);
  t.Field("raiseCustomTaskResultEventOnTrigger", &SetpieceDisasterChargeTracker::raiseCustomTaskResultEventOnTrigger);
  t.Field("stopTrackingAfterTrigger", &SetpieceDisasterChargeTracker::stopTrackingAfterTrigger);
  t.Field("scoreGameOnTrigger", &SetpieceDisasterChargeTracker::scoreGameOnTrigger);
}

// --- The completion watch ---

bool SpecialSetpieceCustomTaskComplete::HasObstacle() const {
  // A missing obstacle manager reads as no defenses. The watch below therefore can't get past its
  // first wait without one.
  const ::ObstacleManager* obstacles = DependencyLocator::Resolve(obstacleManager);
  return obstacles && obstacles->GetObstacleCount(obstacleType) > 0;
}

// Without a game state the game counts as still running, so only the component's own switch can
// end the watch.
bool SpecialSetpieceCustomTaskComplete::Watching() const {
  const GameState* state = DependencyLocator::Resolve(gameState);
  return enabled() && !(state && state->IsGameEnded());
}

// The flag is set before publishing, so a handler that leads back here can't send a second result.
void SpecialSetpieceCustomTaskComplete::Report() {
  if (reported_) return;
  reported_ = true;
  GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Publish(result);
}

void SpecialSetpieceCustomTaskComplete::Start() { StartRoutine(WatchSequence()); }

// Each case waits for its own condition. Leaving the switch by break leads to the single Report at
// the end, while co_return ends the watch with nothing published. The result sent is the authored
// one, so the same condition can pass or fail a task.
Routine SpecialSetpieceCustomTaskComplete::WatchSequence() {
  switch (taskType) {
    // An unset task type stops with an error naming the place in the data, since falling through
    // would report a result for a condition nobody chose.
    case TaskType::Unconfigured:
      throw NotImplementedError(DataPlace(*this) + ": SpecialSetpieceCustomTaskComplete.taskType Unconfigured is not " +
                                "implemented");
    case TaskType::DestroyAirplanes: {
      FireResponseManager* fire = DependencyLocator::Resolve(fireResponseManager);
      if (!fire) {
        Log::Error("{0}: SpecialSetpieceCustomTaskComplete.fireResponseManager is missing; it never reports",
                   DataPlace(*this));
        co_return;
      }
      // The number of airplanes at this moment is the baseline, and the loss is the net drop from
      // it. With 5 at the start and a target of 2, the wait ends when 3 or fewer are left; an
      // airplane added meanwhile offsets one lost. A target of 0 is met at the first check.
      const int start = fire->AirplaneCount();
      co_await WaitUntil([this, fire, start] { return start - fire->AirplaneCount() >= airplaneDestructionTarget; });
      break;
    }
    // The first wait lets defenses appear. Without it, a city whose defenses are not placed yet
    // would look as if they had all been destroyed.
    case TaskType::DestroyObstacles:
      // Reported only once the defenses have stayed gone for the whole
      // minimum time; switched off or with the game over, the watch ends
      // without a report (a report then could turn a lost level).
      co_await WaitUntil([this] { return HasObstacle(); });
      // The first round always finds a defense, so at least one full minimumTime passes before the
      // break can be reached. Example: the last defense falls, the time runs, and a defense is
      // standing again at its end; the loop then waits for that one to go and runs the time once
      // more. Watching is tested before the break so that an ended game wins over a met condition.
      for (;;) {
        if (!Watching()) co_return;
        if (!HasObstacle()) break;
        co_await WaitWhile([this] { return HasObstacle(); });
        co_await WaitForSeconds(minimumTime);
      }
      break;
    // Both edges are needed: the set piece must first be seen active, then gone. Waiting only for
    // none active would report at once, before it has begun. If several overlap, the report comes
    // when no set piece is active any longer.
    case TaskType::SetpieceDisaster: {
      const auto active = [this] {
        const ::DisasterManager* d = DependencyLocator::Resolve(disasterManager);
        return d && d->HasActiveSetpiece();
      };
      co_await WaitUntil(active);
      co_await WaitWhile(active);
      break;
    }
    // A task type without a case of its own has nothing to wait for and is reported straight away.
    default: break;
  }
  Report();
}

void SpecialSetpieceCustomTaskComplete::DescribeType(Reflect::TypeBuilder<SpecialSetpieceCustomTaskComplete>& t) {
  t.Base<Component>();
  t.Field("fireResponseManager", &SpecialSetpieceCustomTaskComplete::fireResponseManager);
  t.Field("gameState", &SpecialSetpieceCustomTaskComplete::gameState);
  t.Field("obstacleManager", &SpecialSetpieceCustomTaskComplete::obstacleManager);
  t.Field("disasterManager", &SpecialSetpieceCustomTaskComplete::disasterManager);
  t.Field("airplaneDestructionTarget", &SpecialSetpieceCustomTaskComplete::airplaneDestructionTarget);
  t.Field("minimumTime", &SpecialSetpieceCustomTaskComplete::minimumTime);
  t.Field("obstacleType", &SpecialSetpieceCustomTaskComplete::obstacleType);
  t.Field("taskType", &SpecialSetpieceCustomTaskComplete::taskType);
  t.Field("result", &SpecialSetpieceCustomTaskComplete::result);
}

REGISTER_TYPE(SetpieceDisasterChargeTracker)
REGISTER_TYPE(SpecialSetpieceCustomTaskComplete)
