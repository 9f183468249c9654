#pragma once
// The tracker of a level's target buildings, as lower libraries see it: it
// announces a tracked target leaving the city, with how it ended (the
// foundation's Result: Fail -1, Pass 1). The tracking itself lives with the
// game state and objectives.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {
class BuildingFootprint;
}
// Named by its number type: this part lies below the foundation.
enum class Result : int;

class TargetProgressTracker : public Component {
 public:
  Event<City::BuildingFootprint&, Result> OnTargetDestroyed;

  static void DescribeType(Reflect::TypeBuilder<TargetProgressTracker>& t) { t.Base<Component>(); }
};
