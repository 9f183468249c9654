/*
 * Builds a random story map in two stages: thresholded Perlin noise becomes a land mask, then
 * cities are drawn from land cells inside the margin. Generate runs them in that order because
 * placement tests the finished mask. Bad luck in placement relaxes the spacing rather than
 * failing, so callers may receive fewer cities than kCityCount. Names come from the callback
 * handed in by the caller.
 */
#include "screens/map/MapGenerator.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"

namespace {
// Redraws allowed after the first name; once they are used up, the duplicate is kept and logged.
constexpr int kMapNameRedraws = 101;
constexpr MapCityType kMapOrdinaryTypes[] = {MapCityType::OfficeBlue, MapCityType::OfficeGreen, MapCityType::TowerGreen,
                                             MapCityType::TowerOrange};

// Measured in column and row numbers, ignoring the half-cell shift of odd rows: (0, 0) to (3, 4)
// is 5.
float MapCellDistance(Vector2Int a, Vector2Int b) {
  return Vector2(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y)).magnitude();
}
}  // namespace

LandMask MapGenerator::GenerateLand(Vector2Int size) {
  if (size.x < 1 || size.y < 1) throw std::invalid_argument("the map size must be at least 1 by 1");
  LandMask mask(size.x, size.y);
  const float ox = Random::Range(0.0f, 100.0f), oy = Random::Range(0.0f, 100.0f);
  // Stretches the row step so both axes span the same stretch of noise: at 40 by 20 the steps are
  // 0.1 and 0.2, about 4 units each way.
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  for (int i = 0; i < size.x; ++i)
    for (int j = 0; j < size.y; ++j) mask.Set(i, j, Mathf::PerlinNoise(ox + 0.1f * i, oy + 0.1f * aspect * j) > 0.5f);
  return mask;
}

std::vector<CityDetails> MapGenerator::PlaceCities(const LandMask& mask, const MapGenerationSettings& settings,
                                                   const std::function<std::string()>& generateName) {
  std::vector<Vector2Int> candidates;
  const MapMargin& m = settings.margin;
  // The bounds are strict: with the default margin, a width of 20 admits columns 3 to 17.
  for (int i = 0; i < mask.width(); ++i)
    for (int j = 0; j < mask.height(); ++j)
      if (mask.Get(i, j) && m.x < i && i < mask.width() - m.width && m.y < j && j < mask.height() - m.height)
        candidates.emplace_back(i, j);

  std::vector<CityDetails> cities;
  std::set<std::string> usedNames;
  // Shared by all cities, so once lowered it stays lower for the later ones.
  float separation = settings.desiredSeparation;
  for (int number = 1; number <= kCityCount;) {
    bool placed = false;
    for (int attempt = 0; attempt < settings.cityIterationSafeguard && !placed; ++attempt) {
      // Without candidates every try fails without a draw.
      if (candidates.empty()) continue;
      const Vector2Int cell = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
      const auto footprint = MapHelpers::GetCityFootprint(cell);
      // The candidate list vouches only for the cell itself; the other three footprint cells may
      // be water or off the map.
      if (!std::all_of(footprint.begin(), footprint.end(),
                       [&](Vector2Int c) { return MapExtensions::IsLand(mask, c); }))
        continue;
      if (std::any_of(cities.begin(), cities.end(),
                      [&](const CityDetails& c) { return MapCellDistance(c.tile, cell) < separation; }))
        continue;
      CityDetails city;
      city.tile = cell;
      city.type = kMapOrdinaryTypes[Random::Range(0, 4)];
      city.name = generateName();
      for (int redraw = 0; usedNames.contains(city.name); ++redraw) {
        if (redraw >= kMapNameRedraws) {
          Log::Error("Generated idential random names {0} times?!", kMapNameRedraws);
          break;
        }
        Log::Warning("City with name {0} already exists", city.name);
        city.name = generateName();
      }
      usedNames.insert(city.name);
      cities.push_back(std::move(city));
      placed = true;
    }
    if (placed) {
      // The number advances only on success or surrender; lowering the separation retries the same
      // city. From 2 it drops to 1, and a failure at 1 gives that city up.
      ++number;
    } else if (separation - 1.0f >= 1.0f) {
      Log::Warning("Failed to find city separation, reducing separation radius from {0} to {1}", separation,
                   separation - 1.0f);
      separation -= 1.0f;
    } else {
      Log::Error("Failed to find city separation, aborting search");
      ++number;
    }
  }
  return cities;
}

REGISTER_TYPE(MapMargin)

GeneratedMap MapGenerator::Generate(const MapGenerationSettings& settings,
                                    const std::function<std::string()>& generateName) {
  GeneratedMap map;
  map.mask = GenerateLand(settings.size);
  map.cities = PlaceCities(map.mask, settings, generateName);
  return map;
}
