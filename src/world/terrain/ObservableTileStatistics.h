#pragma once
// The observable form of the map counters; it announces a new value only
// when a count has changed.
#include "foundation/binding/ObservableValue.h"
#include "world/records/TileStatistics.h"

OBSERVABLE_CLASS(ObservableTileStatistics, ObservableValue<TileStatistics>, TileStatistics);
