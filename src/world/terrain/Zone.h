/*
 * Holds a tile rectangle as two corners, compares zones corner by corner and describes both to the
 * reflection builder; no constructor orders or checks them.
 */
#pragma once
// A rectangle of tiles by its first and last tile.
#include "engine/reflect/TypeBuilder.h"
#include "world/records/MapTile.h"

namespace City {

struct Zone {
  MapTile start;
  MapTile stop;

  Zone() = default;
  Zone(MapTile start_, MapTile stop_) : start(start_), stop(stop_) {}
  explicit Zone(MapTile tile) : start(tile), stop(tile) {}
  Zone(int startX, int startY, int stopX, int stopY) : start(startX, startY), stop(stopX, stopY) {}
  // The last tile is included, so this covers tile (0, 0), not nothing.
  static Zone Zero() { return Zone(MapTile(0, 0), MapTile(0, 0)); }
  bool operator==(const Zone&) const = default;

  static void DescribeType(Reflect::TypeBuilder<Zone>& t) {
    t.FullName("City.Zone");
    t.Field("start", &Zone::start);
    t.Field("stop", &Zone::stop);
  }
};

}  // namespace City
