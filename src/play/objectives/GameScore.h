#pragma once
// The level's stars, 1 to 3, against a strike budget fixed when the end
// conditions are set: within the budget three stars, within twice it (at
// least one more) two, beyond that one. A lost level scores 0, except the
// introductory level and the arcade, which always score 3. Strikes spent
// after the game has ended do not count.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "play/levels/Task.h"
#include "play/objectives/ChangeWatch.h"
#include "world/props/PropServices.h"
#include "engine/reflect/ReflectExtern.h"

class GameState;
class ObstacleManager;

class GameScore : public Component, public City::IGameScore {
 public:
  static constexpr int MaxScore = 3;
  // Destroyed buildings reckoned per strike for a destroy-more-than task.
  static constexpr int AveragePerDisaster = 10;

  // --- Authored ---
  Handle<GameState> gameState;
  Handle<::ObstacleManager> obstacleManager;  // the game state's when not set
  int minPassingScore = 1;

  // --- State ---
  int budget = 0;
  int strikesUsed = 0;
  int score = MaxScore;
  int obstacleCount = 0;  // building-sized defenses count 1, rods one half

  int Score() const;
  int MinPassingScore() const override { return minPassingScore; }
  // Clamped to 1..3.
  void SetMinPassingScore(int value) override;
  // Unclamped, for scene bindings.
  void SetScore(int value) { score = value; }
  int GetScore(int strikes) const;
  // The most strikes that still earn that many stars (1, 2 or 3).
  int GetScoreBounds(int stars) const;

  // The budget for the level as it stands: its objective, the defense
  // level and the defenses placed.
  int CalculateBudget() const;
  // R: a quarter of the weighted defenses, halves to even.
  int DefenseAllowance() const;
  // The task list's budget; `defensesOf` counts the live defenses against a
  // disaster type.
  static int CustomBudget(const std::vector<Task>& tasks, int defenseLevel, int obstacleCount,
                          const std::function<int(::DisasterType)>& defensesOf);

  ::ObstacleManager* Obstacles() const;
  static void DescribeType(Reflect::TypeBuilder<GameScore>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnFinishedDistributingObstacles();
  void OnStrikesUsed(int value);
  void OnEndConditionsSet(bool value);

  Handle<GameState> subscribedState_;
  Handle<::ObstacleManager> subscribedObstacles_;
  EventToken strikesToken_ = 0, endConditionsToken_ = 0, obstaclesToken_ = 0;
  ChangeWatch<bool> endConditions_;
};

REFLECT_EXTERN(GameScore)
