#pragma once
// The Specific objective: destroy the chosen targets (with the damage each
// asks for) and spare the protected ones. With no targets asked for, the
// first building to leave the city wins. A failed target loses for good; a
// loss on the countdown can still be turned by a right kill before the end
// completes (the game state lets a win replace a loss here).
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/ChangeWatch.h"
#include "play/objectives/ObjectiveManager.h"
#include "toolkit/tween/TweenBase.h"

class DestructionProgressTracker;
class GameTimer;
class TargetGenerator;
class TargetProgressTracker;

class TargetObjectiveManager : public ObjectiveManager {
 public:
  Handle<GameTimer> gameTimer;
  Handle<DestructionProgressTracker> destructionProgressTracker;
  Handle<TargetProgressTracker> targetProgressTracker;
  Handle<TargetGenerator> targetGenerator;
  bool failedOnTargets = false;
  LevelConfiguration levelConfiguration;

  // The city configuration's, read live (the number drawn once set up).
  int TargetCount() const { return levelConfiguration.city.targetCount; }
  bool HasTypedTargets() const;

  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Specific; }
  DetailedObjectiveType DetailedObjective() const override;
  std::vector<City::SimpleBuildingBehaviour*> FitBuildings() const override;
  void Initialize(const LevelConfiguration& configuration) override { levelConfiguration = configuration; }
  // Draws the targets (or, with none asked for, registers the any-building
  // maximum), then starts the countdown; throws for a configuration
  // without a timer.
  void CalculateEndConditions() override;

  static void DescribeType(Reflect::TypeBuilder<TargetObjectiveManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnTargetResult(Result value);
  void OnTargetReached(DamageType damageType, int maximum);
  void OnTimerState(TweenBase::State value);
  void EndGame(GameEndType type) const;

  bool endConditionsCalculated_ = false;
  Handle<TargetProgressTracker> subscribedTracker_;
  Handle<DestructionProgressTracker> subscribedDestruction_;
  Handle<GameTimer> subscribedTimer_;
  EventToken resultToken_ = 0, reachedToken_ = 0, timerToken_ = 0;
  ChangeWatch<Result> result_;
  ChangeWatch<TweenBase::State> timerState_;
};
