#pragma once
// A level script of the task list: watches one condition of its kind (the
// airplanes brought down, the city's defenses of a type destroyed and kept
// gone, a set-piece disaster run to its end) and reports `result` for the
// free tasks once, through CustomTaskResultEvent.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"

class DisasterManager;
class FireResponseManager;
class GameState;
class ObstacleManager;

class SpecialSetpieceCustomTaskComplete : public Component {
 public:
  REFLECT_NESTED_ENUM(TaskType, int, Unconfigured = 0, DestroyAirplanes = 1, DestroyObstacles = 2, SetpieceDisaster = 3)

  // --- Authored (the scene's when not set) ---
  Handle<FireResponseManager> fireResponseManager;
  Handle<GameState> gameState;
  Handle<::ObstacleManager> obstacleManager;
  Handle<::DisasterManager> disasterManager;
  int airplaneDestructionTarget = 5;
  float minimumTime = 5.0f;  // seconds the defenses must stay gone
  DisasterType obstacleType = DisasterType::None;
  TaskType taskType = TaskType::Unconfigured;
  Result result = Result::Pass;

  bool HasObstacle() const;
  bool HasReported() const { return reported_; }

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpieceCustomTaskComplete>& t);

 protected:
  void Start() override;

 private:
  Routine WatchSequence();
  void Report();
  // Still watching: switched on and the game not ended.
  bool Watching() const;

  bool reported_ = false;
};
