#pragma once
// The General objective: keep the city from growing. Won when the growth
// tracker passes, lost when it fails or when the level's countdown runs
// out. The megastructure challenge builds on it (the same set-up, its own
// ending).
#include "play/objectives/ChangeWatch.h"
#include "play/objectives/ObjectiveManager.h"
#include "toolkit/tween/TweenBase.h"

class GameTimer;
class GrowthProgressTracker;

class GrowthObjectiveManager : public ObjectiveManager {
 public:
  Handle<GameTimer> gameTimer;
  Handle<GrowthProgressTracker> growthProgressTracker;
  int timer = 0;  // seconds, from the configuration

  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::General; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::General; }
  // Throws for a configuration without a timer.
  void Initialize(const LevelConfiguration& levelConfiguration) override;
  // Resets the growth tracker and starts the countdown when there is one.
  void CalculateEndConditions() override;
  // Whether the end of the countdown loses the level.
  virtual bool LoseOnTimer() const { return true; }
  virtual void EvaluateEndConditions() {}

  static void DescribeType(Reflect::TypeBuilder<GrowthObjectiveManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  const char* ClassName() const;
  void OnGrowthResult(Result value);
  void OnTimerState(TweenBase::State value);

  Handle<GrowthProgressTracker> subscribedTracker_;
  Handle<GameTimer> subscribedTimer_;
  EventToken resultToken_ = 0, timerToken_ = 0;
  ChangeWatch<Result> result_;
  ChangeWatch<TweenBase::State> timerState_;
};
