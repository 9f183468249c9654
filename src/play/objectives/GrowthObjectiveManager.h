#pragma once
// The General objective: grow the city. This holds the contract's part
// (its kinds, the configuration it is given); the growth tracker and the
// level's end by growth come with the growth objective's own work.
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/ObjectiveManager.h"

class GrowthObjectiveManager : public ObjectiveManager {
 public:
  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::General; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::General; }
  void Initialize(const LevelConfiguration& configuration) override { levelConfiguration = configuration; }
  void CalculateEndConditions() override { endConditionsCalculated = true; }

  LevelConfiguration levelConfiguration;
  bool endConditionsCalculated = false;

  static void DescribeType(Reflect::TypeBuilder<GrowthObjectiveManager>& t) { t.Base<ObjectiveManager>(); }
};
