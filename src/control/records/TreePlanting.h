#pragma once
// What the water sees of the player's tree planting: one event per planted
// tree tile. The player controller takes this in as a base and raises it.
#include "engine/core/Event.h"
#include "world/records/MapTile.h"

class TreePlanting {
 public:
  virtual ~TreePlanting() = default;
  Event<City::MapTile> OnTreePlanted;
};
