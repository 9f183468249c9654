#pragma once
// A city of a region: its name (spaces stored as non-breaking spaces), its
// cell on the region map and its marker. Non-story cities keep one in the
// save store, read for the city's name.
#include <string>

#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "screens/records/MapCityType.h"

class CityDetails {
 public:
  std::string name;
  Vector2Int tile;
  MapCityType type = MapCityType::OfficeGreen;

  // Where the map shows the city: two cells above its tile.
  Vector2Int Position() const { return Vector2Int(tile.x, tile.y + 2); }

  bool operator==(const CityDetails&) const = default;

  static void DescribeType(Reflect::TypeBuilder<CityDetails>& t) {
    t.Field("name", &CityDetails::name);
    t.Field("tile", &CityDetails::tile);
    t.Field("type", &CityDetails::type);
  }
};
