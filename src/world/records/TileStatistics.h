#pragma once
// The map counters the game state publishes; views watch them through
// ObservableTileStatistics (world/terrain), which announces only a
// field-wise change.
#include <cstdint>

#include "engine/reflect/TypeBuilder.h"

struct TileStatistics {
  REFLECT_NESTED_FLAGS(Type, int, None = 0, Terrain = 1, Building = 2, Everything = 3)

  int32_t landTiles = 0;
  int32_t waterTiles = 0;
  int32_t treeTiles = 0;
  int32_t buildingUnderConstructionTiles = 0;
  int32_t buildingCompletedTiles = 0;

  bool operator==(const TileStatistics&) const = default;

  // Zeroes the counters of the kinds named.
  void Clear(Type type) {
    if ((type & Type::Terrain) != Type::None) landTiles = waterTiles = treeTiles = 0;
    if ((type & Type::Building) != Type::None) buildingUnderConstructionTiles = buildingCompletedTiles = 0;
  }

  static void DescribeType(Reflect::TypeBuilder<TileStatistics>& t) {
    t.Field("landTiles", &TileStatistics::landTiles);
    t.Field("waterTiles", &TileStatistics::waterTiles);
    t.Field("treeTiles", &TileStatistics::treeTiles);
    t.Field("buildingUnderConstructionTiles", &TileStatistics::buildingUnderConstructionTiles);
    t.Field("buildingCompletedTiles", &TileStatistics::buildingCompletedTiles);
  }
};

REFLECT_EXTERN(TileStatistics)
