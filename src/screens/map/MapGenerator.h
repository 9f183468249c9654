#pragma once
// Random story maps for days without an authored region: Perlin-noise land
// and up to twelve cities kept apart, named from the town names.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/records/CityDetails.h"
#include "screens/map/MapGrid.h"

// The border kept free of cities: x columns on the left, width on the right,
// y rows at the bottom, height at the top.
struct MapMargin {
  int x = 2, y = 6, width = 2, height = 10;
  bool operator==(const MapMargin&) const = default;
  static void DescribeType(Reflect::TypeBuilder<MapMargin>& t) {
    t.FullName("MapMargin");
    t.Field("x", &MapMargin::x);
    t.Field("y", &MapMargin::y);
    t.Field("width", &MapMargin::width);
    t.Field("height", &MapMargin::height);
  }
};

struct MapGenerationSettings {
  Vector2Int size;
  MapMargin margin;
  float desiredSeparation = 10.0f;
  int cityIterationSafeguard = 10;
};

struct GeneratedMap {
  LandMask mask;
  std::vector<CityDetails> cities;
};

namespace MapGenerator {
constexpr int kCityCount = 12;

// Land where the noise is above one half. Throws std::invalid_argument for
// a size below 1.
LandMask GenerateLand(Vector2Int size);
// Cities 1 to 12 on the mask's land inside the margin, the separation
// lowered while no place is found; a city that finds none even at
// separation 1 is left out.
std::vector<CityDetails> PlaceCities(const LandMask& mask, const MapGenerationSettings& settings,
                                     const std::function<std::string()>& generateName);
GeneratedMap Generate(const MapGenerationSettings& settings, const std::function<std::string()>& generateName);
}  // namespace MapGenerator
