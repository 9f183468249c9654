#pragma once
// The Custom objective: a hand-made level's list of tasks. Each task becomes
// registrations with the destruction tracker (destroy more or fewer than a
// number) or the target tracker (targets to destroy, buildings to protect,
// the city's defenses of a kind); free tasks are decided by level scripts
// through CustomTaskResultEvent. A failed task loses, every task passed
// wins (even over a loss that has not completed), and the end of the
// countdown wins exactly when every task has passed.
//
// The manager plays on the level's own task list (the game state's
// configuration), never on the dataset's: a replay starts from the authored
// tasks again.
#include <map>
#include <utility>
#include <vector>

#include "play/levels/Task.h"
#include "play/objectives/ChangeWatch.h"
#include "play/objectives/ObjectiveManager.h"
#include "toolkit/tween/TweenBase.h"

class DestructionProgressTracker;
class GameTimer;
class ObstacleManager;
class TargetGenerator;
class TargetProgressTracker;
namespace City {
class BuildingFootprint;
}

class CustomObjectiveManager : public ObjectiveManager {
 public:
  // --- Authored (the game state's services when not set) ---
  Handle<::ObstacleManager> obstacleManager;
  Handle<GameTimer> gameTimer;
  Handle<DestructionProgressTracker> destructionProgressTracker;
  Handle<TargetProgressTracker> targetProgressTracker;
  Handle<TargetGenerator> targetGenerator;
  bool endOnTimerElapsed = true;

  // --- From Initialize ---
  int timer = 0;  // seconds

  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Custom; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::Custom; }
  // Every building while fewer than two targets are tracked, else the targets.
  std::vector<City::SimpleBuildingBehaviour*> FitBuildings() const override;
  // Plays on the game state's own list when given its configuration, else
  // on a copy of the configuration's.
  void Initialize(const LevelConfiguration& levelConfiguration) override;
  // Registers every task (last to first, removing those that find nothing),
  // then watches their states and starts the countdown.
  void CalculateEndConditions() override;

  // The list played on (the score, the checklist and the news read it).
  const std::vector<Task>& Tasks() const;
  std::vector<Task>& Tasks();
  // The targets assigned to the task, in registration order.
  std::vector<City::SimpleBuildingBehaviour*> GetTargetBuildings(const Task& task) const;

  static void DescribeType(Reflect::TypeBuilder<CustomObjectiveManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  using DestructionKey = std::pair<DamageType, int>;
  struct Target {
    Handle<City::SimpleBuildingBehaviour> building;
    const City::BuildingFootprint* identity = nullptr;  // matched while it is being removed
    size_t task = 0;
  };
  struct Registrations {
    std::vector<DestructionKey> destruction;
    std::vector<City::SimpleBuildingBehaviour*> targets;
  };

  bool RegisterDestruction(Task& task, Registrations& into) const;
  bool RegisterTargets(Task& task, Registrations& into) const;
  bool RegisterDefenses(Task& task, Registrations& into) const;
  // The kinds a destroy task is counted under: None for None and for any
  // damage, else each of its flags.
  static std::vector<DamageType> DestructionKinds(DamageType damageType);

  void SubscribeTasks();
  void UnsubscribeTasks();
  void OnTargetDestroyed(City::BuildingFootprint& building, Result verdict);
  void OnTargetReached(DamageType damageType, int maximum);
  void OnTimerState(TweenBase::State value);
  void OnCustomTaskResult(Result result);
  void OnTaskState(Result value);
  bool AllPassed() const;
  void EndGame(GameEndType type) const;

  DestructionProgressTracker* Destruction() const;
  TargetProgressTracker* Tracker() const;
  TargetGenerator* Generator() const;
  ::ObstacleManager* Obstacles() const;

  std::vector<Task> ownTasks_;
  bool playsOnLevel_ = false;  // on the game state's configuration
  bool endConditionsCalculated_ = false;
  std::vector<Target> targetTasks_;
  std::map<DestructionKey, std::vector<size_t>> destructionTasks_;

  Handle<TargetProgressTracker> subscribedTracker_;
  Handle<DestructionProgressTracker> subscribedDestruction_;
  Handle<GameTimer> subscribedTimer_;
  EventToken destroyedToken_ = 0, reachedToken_ = 0, timerToken_ = 0;
  std::vector<EventToken> taskTokens_;
  bool tasksSubscribed_ = false;
  ChangeWatch<TweenBase::State> timerState_;
};
