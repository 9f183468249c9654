#pragma once
// The megastructure challenge: set up as the General objective (the growth
// tracker feeds the launch pad and the HUD, the countdown runs), but the
// level's megastructure decides the end; this manager listens to nothing.
#include "play/objectives/GrowthObjectiveManager.h"

class ObstacleManager;

class MegastructureObjectiveManager : public GrowthObjectiveManager {
 public:
  Handle<::ObstacleManager> obstacleManager;  // the game state's when not set

  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Challenge; }
  DetailedObjectiveType DetailedObjective() const override;
  bool LoseOnTimer() const override { return false; }

  static void DescribeType(Reflect::TypeBuilder<MegastructureObjectiveManager>& t);

 protected:
  void OnEnable() override {}
  void OnDisable() override {}
};
