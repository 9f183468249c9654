/*
 * Turns the strikes a player uses into a star score measured against a budget for the level. When
 * the obstacles have been distributed, their number is stored; when the end conditions are set,
 * CalculateBudget combines it with the defense level and the objective's tasks or targets. Each
 * use of strikes then adds to a total, and GetScore compares that total with the budget. Score is
 * the value to show: it also takes the game's outcome into account. The obstacle count has to be
 * in place before the end conditions change, as a later count doesn't renew the budget.
 */
#include "play/objectives/GameScore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/OperationErrors.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "play/state/GameState.h"
#include "world/buildings/BuildingManager.h"

// Introductory levels and the Arcade objective give full stars whatever the outcome. Otherwise
// anything but a win gives 0, also while the game is still running.
int GameScore::Score() const {
  if (SaveState::IsIntroductoryLevel()) return MaxScore;
  const GameState* state = gameState.Get();
  const ObjectiveManager* objective = state ? state->objectiveManager.Get() : nullptr;
  if (objective && objective->ObjectiveType() == ObjectiveType::Arcade) return MaxScore;
  if (!state || (state->gameEnd != GameEndType::Win && state->gameEnd != GameEndType::WinComplete)) return 0;
  // A win is never worth less than the passing score: with a minimum of 2, a stored score of 1
  // comes out as 2.
  return std::max(minPassingScore, std::min(score, MaxScore));
}

void GameScore::SetMinPassingScore(int value) { minPassingScore = std::clamp(value, 1, MaxScore); }

// With a budget of 4, up to 4 strikes give 3 stars, 5 to 8 give 2, and more give 1. The inner
// maximum keeps the two-star band at least one strike wide: with a budget of 0, one strike still
// gives 2.
int GameScore::GetScore(int strikes) const {
  if (strikes <= budget) return 3;
  if (strikes <= budget + std::max(budget, 1)) return 2;
  return 1;
}

// The reverse of GetScore: the most strikes that still earn the given stars. The two must change
// together. One star has no upper limit.
int GameScore::GetScoreBounds(int stars) const {
  switch (stars) {
    case 1: return std::numeric_limits<int>::max();
    case 2: return budget + std::max(budget, 1);
    case 3: return budget;
    default:
      throw ArgumentOutOfRangeError("stars", "Stars must be 1, 2, or 3 (received " + std::to_string(stars) + ").");
  }
}

// A quarter of the obstacles, rounded to nearest; under the default rounding mode halves go to the
// even number, so 10 gives 2 (from 2.5) and 14 gives 4 (from 3.5).
int GameScore::DefenseAllowance() const {
  return static_cast<int>(std::nearbyint(static_cast<double>(obstacleCount) * 0.25));
}

// The sum is the strikes the tasks need and is scaled by the defense level; the extra covers
// defenses and is not scaled. One Target task of 3 against 2 matching defenses at level 1 gives 2
// + 2 * 3 = 8. Extra strikes never exceed the task's own need.
int GameScore::CustomBudget(const std::vector<Task>& tasks, int defenseLevel, int obstacles,
                            const std::function<int(::DisasterType)>& defensesOf) {
  int sum = 0, extra = 0;
  for (const Task& task : tasks) {
    const int defenses =
        task.damageType == Constants::AnyDamageType ? obstacles : defensesOf(Helpers::GetDisasterType(task.damageType));
    switch (task.directive) {
      case Task::Directive::DestroyMoreThan: {
        // The division rounds down, so a small count would need no strikes without the minimum of
        // 1.
        const int n = std::max(task.count / AveragePerDisaster, 1);
        sum += n;
        extra += std::min(defenses, n);
        break;
      }
      case Task::Directive::Target:
        sum += task.count;
        extra += std::min(defenses, task.count);
        break;
      // Here the defenses are themselves the goal, so they add nothing extra.
      case Task::Directive::EliminateObstacles: sum += task.count; break;
      default: break;
    }
  }
  // The minimum of 1 keeps the budget above zero when no task adds to the sum.
  return extra + (defenseLevel + 1) * std::max(sum, 1);
}

// A missing building manager means defense level 0, and a missing objective is budgeted as
// General.
int GameScore::CalculateBudget() const {
  const GameState* state = gameState.Get();
  const City::BuildingManager* buildings = state ? state->Buildings() : nullptr;
  const int d = buildings ? buildings->defenseLevel.Value() : 0;
  const ObjectiveManager* objective = state ? state->objectiveManager.Get() : nullptr;
  const ObjectiveType type = objective ? objective->ObjectiveType() : ObjectiveType::General;
  switch (type) {
    // The state can't be null in this case, since the objective was read from it.
    case ObjectiveType::Custom: {
      const ::ObstacleManager* obstacles = Obstacles();
      return CustomBudget(state->levelConfiguration.city.tasks, d, obstacleCount,
                          [obstacles](::DisasterType t) { return obstacles ? obstacles->GetObstacleCount(t) : 0; });
    }
    case ObjectiveType::Specific: {
      const auto* targets = dynamic_cast<const TargetObjectiveManager*>(objective);
      const int count = targets ? targets->TargetCount() : 0;
      const int typed = targets && targets->HasTypedTargets() ? std::min(obstacleCount, count) : 0;
      // Only typed targets get extra strikes: 3 of them at level 1 with 2 obstacles give 2 * 3 + 2
      // = 8.
      return (d + 1) * std::max(count, 1) + typed;
    }
    case ObjectiveType::Challenge: return std::max(4 * (d + 1), 4) + DefenseAllowance();
    default: return std::max(2 * d + 3, 4) + DefenseAllowance();
  }
}

// Accessories count half, rounded down: 4 buildings and 5 accessories make 6. Without a manager
// the former count stays.
void GameScore::OnFinishedDistributingObstacles() {
  const ::ObstacleManager* obstacles = Obstacles();
  if (obstacles) obstacleCount = obstacles->BuildingCount() + obstacles->AccessoryCount() / 2;
}

// Strikes arriving after the game has ended are ignored, so the result stays fixed. The score is
// derived from the running total each time, not lowered step by step.
void GameScore::OnStrikesUsed(int value) {
  const GameState* state = gameState.Get();
  if (state && state->gameEnd != GameEndType::None) return;
  strikesUsed += value;
  score = GetScore(strikesUsed);
}

// A new budget doesn't rescore strikes already used; the score follows at the next strike.
void GameScore::OnEndConditionsSet(bool value) {
  if (endConditions_.Changed(value)) budget = CalculateBudget();
}

void GameScore::OnEnable() {
  subscribedState_ = gameState;
  if (GameState* state = subscribedState_.Get()) {
    strikesToken_ = state->OnStrikesUsed.Add(this, &GameScore::OnStrikesUsed);
    // The watch starts from the flag's present value, so that later notifications are compared
    // with it.
    endConditions_.Reset(state->endConditionsSet.Value());
    endConditionsToken_ = state->endConditionsSet.OnValueChanged.Add(this, &GameScore::OnEndConditionsSet);
  }
  subscribedObstacles_ = Obstacles();
  if (::ObstacleManager* obstacles = subscribedObstacles_.Get())
    obstaclesToken_ = obstacles->OnFinishedDistributingObstacles.Add(this, &GameScore::OnFinishedDistributingObstacles);
}

void GameScore::OnDisable() {
  if (GameState* state = subscribedState_.Get()) {
    state->OnStrikesUsed.Remove(strikesToken_);
    state->endConditionsSet.OnValueChanged.Remove(endConditionsToken_);
  }
  if (::ObstacleManager* obstacles = subscribedObstacles_.Get())
    obstacles->OnFinishedDistributingObstacles.Remove(obstaclesToken_);
  subscribedState_ = nullptr;
  subscribedObstacles_ = nullptr;
  strikesToken_ = endConditionsToken_ = obstaclesToken_ = 0;
}

::ObstacleManager* GameScore::Obstacles() const {
  // The authored manager goes first; the state's own is the fallback, also when the authored one
  // is no longer alive.
  if (obstacleManager.IsAlive()) return obstacleManager.Get();
  const GameState* state = gameState.Get();
  return state ? state->Obstacles() : nullptr;
}

// Reports bad authored values in the log but leaves them unchanged.
void GameScore::OnValidate() {
  if (!gameState.IsAssigned()) Log::Error("{0}: GameScore.gameState is missing", DataPlace(*this));
  if (minPassingScore < 1 || minPassingScore > MaxScore)
    Log::Error("{0}: GameScore.minPassingScore is {1}; it must be 1, 2 or 3", DataPlace(*this), minPassingScore);
}

void GameScore::DescribeType(Reflect::TypeBuilder<GameScore>& t) {
  t.Base<Component>();
  t.Field("gameState", &GameScore::gameState);
  t.Field("obstacleManager", &GameScore::obstacleManager);
  t.Field("minPassingScore", &GameScore::minPassingScore);
  t.Field("budget", &GameScore::budget);
  t.Field("strikesUsed", &GameScore::strikesUsed);
  t.Field("score", &GameScore::score);
  t.Field("obstacleCount", &GameScore::obstacleCount);
  // The property writes through the clamping setter, unlike the plain field above, and is marked
  // as not serialized because that field already carries the value.
  t.Property("MinPassingScore", &GameScore::MinPassingScore, &GameScore::SetMinPassingScore).serialized = false;
  t.Method("SetScore", &GameScore::SetScore);
}

REGISTER_TYPE(GameScore)

REFLECT_INSTANTIATE(GameScore)
