#pragma once
// The level's news that the megastructures follow: the end of its start
// sequence (raised once) and every change of the city's tile statistics.
// The game state owns both events and hands them out here.
#include "engine/core/Event.h"

class ILevelEvents {
 public:
  virtual ~ILevelEvents() = default;
  virtual Event<>& Initialized() = 0;
  virtual Event<>& TileStatisticsChanged() = 0;
};
