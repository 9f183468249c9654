#pragma once
// The tracker of a level's target buildings, as lower libraries see it: it
// announces a tracked target leaving the city, with how it ended (the
// foundation's Result: Fail -1, Pass 1), takes in new targets while the
// level runs, and holds the verdict over all its targets. The play
// library's `TargetProgressTracker` takes this in as a base; lower code
// finds it on an object with GetComponent or through an authored handle.
#include "engine/core/Event.h"

namespace City {
class BuildingFootprint;
class SimpleBuildingBehaviour;
}  // namespace City
// Named by their number types: this part lies below the foundation.
enum class Result : int;
enum class DamageType : int;
class ObservableResult;

class TargetProgressTrackerRecord {
 public:
  virtual ~TargetProgressTrackerRecord() = default;
  Event<City::BuildingFootprint&, Result> OnTargetDestroyed;

  // A building to destroy by `damageType` (None: one to protect); throws
  // for a building that is already a target.
  virtual void AddTarget(City::SimpleBuildingBehaviour& building, DamageType damageType) = 0;
  virtual bool IsTarget(const City::SimpleBuildingBehaviour& building) const = 0;
  // The verdict over all targets (Wait while any is undecided).
  virtual ObservableResult& TrackedResult() = 0;
};
