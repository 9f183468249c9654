#pragma once
// A tile of the map by its grid coordinates, and the kinds of tile that
// building placement asks for.
#include <functional>
#include <utility>

#include "engine/reflect/TypeBuilder.h"

namespace City {

struct MapTile {
  // A world tile is one of the first four; a building may also ask for
  // FlatOrLeaning or Any.
  REFLECT_NESTED_ENUM(MapTileType, int, Flat = 0, Leaning = 1, Ocean = 2, Other = 3, FlatOrLeaning = 4, Any = 5)

  int x = 0;
  int y = 0;

  MapTile() = default;
  MapTile(int x_, int y_) : x(x_), y(y_) {}
  bool operator==(const MapTile&) const = default;

  // Orders two tiles into a rectangle, each axis on its own.
  static void SetStartStop(MapTile& start, MapTile& stop) {
    if (stop.x < start.x) std::swap(start.x, stop.x);
    if (stop.y < start.y) std::swap(start.y, stop.y);
  }

  static bool IsTileOk(MapTileType required, MapTileType actual) {
    if (required == MapTileType::Any) return true;
    if (required == MapTileType::FlatOrLeaning) return actual == MapTileType::Flat || actual == MapTileType::Leaning;
    return required == actual;
  }

  static void DescribeType(Reflect::TypeBuilder<MapTile>& t) {
    t.FullName("City.MapTile");
    t.Field("x", &MapTile::x);
    t.Field("y", &MapTile::y);
  }
};

}  // namespace City

template <>
struct std::hash<City::MapTile> {
  size_t operator()(const City::MapTile& t) const noexcept {
    return std::hash<long long>()((static_cast<long long>(t.x) << 32) ^ static_cast<unsigned>(t.y));
  }
};
