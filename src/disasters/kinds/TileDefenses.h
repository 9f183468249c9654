#pragma once
// The defense registry as the disaster manager asks it about one tile: a
// working defense standing on its own (a lightning rod) rather than in a
// building. The registry implements it; without one no tile holds any.
#include "world/buildings/Damage.h"
#include "world/records/MapTile.h"

class ITileDefenses {
 public:
  virtual ~ITileDefenses() = default;
  virtual bool HasNonBuildingObstacleInTile(City::MapTile tile) const = 0;
  // Null when none.
  virtual City::IDamageable* GetNonBuildingObstacleInTile(City::MapTile tile) const = 0;
};
