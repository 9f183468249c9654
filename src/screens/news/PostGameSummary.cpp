/*
 * Answers questions about the finished level by reading the game state and the managers it holds,
 * and colours the news interface by the outcome. Nothing is cached: each query follows the handles
 * again and falls back to a neutral value when a link is gone or the manager is of another kind.
 * The protected Read methods isolate what comes from the level end and from the custom and arcade
 * objectives, so a subclass can replace those answers. Facts gathers the results into a record
 * that no longer depends on the level.
 */
#include "screens/news/PostGameSummary.h"

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "play/state/GameEndManager.h"
#include "play/state/GameState.h"

// The handle is followed only when alive. A missing game state therefore counts as a loss, which
// also decides the colours in Start and the task that TaskDirective picks.
bool PostGameSummary::DidWin() const { return gameState.IsAlive() && gameState->IsGameWon(); }

::GameMode PostGameSummary::GameMode() const {
  // Inside this class GameMode names the method, so the enumeration needs its leading `::`.
  return gameState.IsAlive() ? gameState->gameMode : ::GameMode::Undefined;
}

DetailedObjectiveType PostGameSummary::Objective() const {
  const ObjectiveManager* o = gameState.IsAlive() ? gameState->objectiveManager.Get() : nullptr;
  return o ? o->DetailedObjective() : DetailedObjectiveType::Undefined;
}

// For tasks whose states are passed, not passed, passed, a win returns the first task's directive
// and a loss the second's. A loss with every task passed gives Undefined, as does an empty list.
Task::Directive PostGameSummary::DecidingDirective(const std::vector<Task>& tasks, bool won) {
  for (const Task& task : tasks)
    if ((task.state.Value() == Result::Pass) == won) return task.directive;
  return Task::Directive::Undefined;
}

Task::Directive PostGameSummary::TaskDirective() const { return DecidingDirective(ReadTasks(), DidWin()); }

bool PostGameSummary::DidLoseOnTargets() const {
  const ObjectiveManager* o = gameState.IsAlive() ? gameState->objectiveManager.Get() : nullptr;
  // The cast gives null both for a null manager and for one of another kind, so one test covers
  // both cases. The Read methods below rely on the same rule.
  const auto* targets = dynamic_cast<const TargetObjectiveManager*>(o);
  return targets && targets->failedOnTargets;
}

std::string PostGameSummary::CityName() const { return gameState.IsAlive() ? gameState->CityName() : std::string(); }

DisasterType PostGameSummary::SetpieceDisaster() const {
  return gameState.IsAlive() ? gameState->setpieceDisaster.Value() : DisasterType::None;
}

bool PostGameSummary::DidActivateSetpieceDisaster() const {
  const DisasterManager* d = gameState.IsAlive() ? gameState->disasterManager.Get() : nullptr;
  // SetpieceDisaster tells which kind the level has; this tells whether it was spawned, and reads
  // false without a manager.
  return d && d->HasSpawnedSetpiece();
}

MegastructureType PostGameSummary::Megastructure() const {
  const ObstacleManager* o = gameState.IsAlive() ? gameState->obstacleManager.Get() : nullptr;
  return o ? o->megastructure : MegastructureType::None;
}

bool PostGameSummary::ReadIsNewRecord() const {
  // The handle is typed as a plain Component, so the flag can be reached only after this cast.
  const auto* end = dynamic_cast<const GameEndManager*>(gameEndManager.Get());
  return end && end->isNewRecord;
}

std::vector<Task> PostGameSummary::ReadTasks() const {
  const ObjectiveManager* o = gameState.IsAlive() ? gameState->objectiveManager.Get() : nullptr;
  const auto* custom = dynamic_cast<const CustomObjectiveManager*>(o);
  return custom ? custom->Tasks() : std::vector<Task>{};
}

int PostGameSummary::ReadHighestCombo() const {
  const ObjectiveManager* o = gameState.IsAlive() ? gameState->objectiveManager.Get() : nullptr;
  const auto* arcade = dynamic_cast<const ArcadeObjectiveManager*>(o);
  return arcade ? arcade->highestCombo : 0;
}

int PostGameSummary::ReadDestroyedBuildingCount() const {
  const ObjectiveManager* o = gameState.IsAlive() ? gameState->objectiveManager.Get() : nullptr;
  const auto* arcade = dynamic_cast<const ArcadeObjectiveManager*>(o);
  return arcade ? arcade->destroyedBuildingCount.Value() : 0;
}

// Goes through the accessors rather than the managers, so overridden Read methods shape the record
// as well. Call it while the level's objects are still alive, or the fields take their fallbacks.
PostGameFacts PostGameSummary::Facts() const {
  PostGameFacts f;
  f.didWin = DidWin();
  f.gameMode = GameMode();
  f.objective = Objective();
  f.taskDirective = TaskDirective();
  f.didLoseOnTargets = DidLoseOnTargets();
  f.isNewRecord = IsNewRecord();
  f.highestStreak = HighestStreak();
  f.cityName = CityName();
  f.setpieceDisaster = SetpieceDisaster();
  f.didActivateSetpieceDisaster = DidActivateSetpieceDisaster();
  f.megastructure = Megastructure();
  f.buildingsDestroyed = BuildingsDestroyed();
  return f;
}

void PostGameSummary::Start() {
  // The outcome is read once here, so a result that changes later does not recolour the elements.
  const bool won = DidWin();
  for (const Handle<Graphic>& g : darkElements)
    if (Graphic* graphic = g.Get()) graphic->color = won ? darkWinColor : darkLossColor;
  for (const Handle<Graphic>& g : lightElements)
    if (Graphic* graphic = g.Get()) graphic->color = won ? lightWinColor : lightLossColor;
}

void PostGameSummary::DescribeType(Reflect::TypeBuilder<PostGameSummary>& t) {
  t.Base<Component>();
  t.Field("gameState", &PostGameSummary::gameState);
  t.Field("gameEndManager", &PostGameSummary::gameEndManager);
  t.Field("darkElements", &PostGameSummary::darkElements);
  t.Field("lightElements", &PostGameSummary::lightElements);
  t.Field("darkWinColor", &PostGameSummary::darkWinColor);
  t.Field("lightWinColor", &PostGameSummary::lightWinColor);
  t.Field("darkLossColor", &PostGameSummary::darkLossColor);
  t.Field("lightLossColor", &PostGameSummary::lightLossColor);
}

REGISTER_TYPE(PostGameSummary)
