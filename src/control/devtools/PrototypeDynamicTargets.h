#pragma once
// Feeds the level's target tracker one random building after another, for
// trying out targets that appear while the level runs: a building of the
// city is picked (frame after frame while there is none), registered a
// second later with a random kind of damage (any damage instead of none),
// and the next follows once the tracker has decided. Logs each destroyed
// target and each change of the tracker's verdict.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"

class TargetProgressTrackerRecord;
namespace City {
class BuildingFootprint;
class BuildingManager;
}  // namespace City

class PrototypeDynamicTargets : public Component {
 public:
  Handle<TargetProgressTrackerRecord> targetProgressTracker;
  Handle<City::BuildingManager> buildingManager;
  int targetCount = 10;
  Result result = Result::Wait;

  void OnTargetDestroyed(City::BuildingFootprint& building, Result verdict);
  void OnResultChanged(Result changed);

  static void DescribeType(Reflect::TypeBuilder<PrototypeDynamicTargets>& t);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Routine TargetSequence();

  Handle<TargetProgressTrackerRecord> subscribedTo_;
  EventToken destroyedToken_ = 0;
  EventToken resultToken_ = 0;
};
