#pragma once
// The tracker of a level's target buildings, as lower libraries see it: it
// announces a tracked target leaving the city, with how it ended (the
// foundation's Result: Fail -1, Pass 1). The play library's
// `TargetProgressTracker` takes this in as a base; lower code finds it on
// an object with GetComponent or through an authored handle.
#include "engine/core/Event.h"

namespace City {
class BuildingFootprint;
}
// Named by its number type: this part lies below the foundation.
enum class Result : int;

class TargetProgressTrackerRecord {
 public:
  virtual ~TargetProgressTrackerRecord() = default;
  Event<City::BuildingFootprint&, Result> OnTargetDestroyed;
};
