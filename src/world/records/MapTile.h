#pragma once
// A tile of the map by its grid coordinates.
#include <functional>

#include "engine/reflect/TypeBuilder.h"

namespace City {

struct MapTile {
  int x = 0;
  int y = 0;

  MapTile() = default;
  MapTile(int x_, int y_) : x(x_), y(y_) {}
  bool operator==(const MapTile&) const = default;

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
