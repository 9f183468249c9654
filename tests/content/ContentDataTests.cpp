// The authored story: the level ranges ramp day by day, every override has
// its hand-made city and its place on a region map, the maps' roads join
// their cities, and bad data is refused naming its file and field.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../play/PlayFixture.h"
#include "engine/core/Random.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "foundation/rules/Helpers.h"
#include "play/levels/CustomCityDataset.h"
#include "play/levels/CustomMapDataset.h"
#include "play/levels/LevelConfigurationDataset.h"
#include "play/levels/LevelDatasetChecks.h"
#include "screens/map/MapGrid.h"
#include "world/generation/HandMadeCity.h"

namespace {

using ContentData = PlayTest;

// The members load as the object is built, so each test that makes one reads the three data files
// anew and shares no parsed data with the others.
struct StoryData {
  LevelConfigurationDataset levels = LevelConfigurationDataset::Load("datasets/LevelConfiguration.json");
  CustomCityDataset cities = CustomCityDataset::Load("datasets/CustomCities.json");
  CustomMapDataset maps = CustomMapDataset::Load("datasets/CustomMaps.json");
};

// The footprints of the City scene's building types, by index.
constexpr int kContentFootprints[][2] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 3}};

// A tile is flat when its four corner vertices have one height, and dry only when that height is
// strictly above the water. Vertices lie row by row: with n = 33, tile (2, 1) reads indices 35,
// 36, 68 and 69. Nothing is bounds-checked, so the caller must keep x + 1 and y + 1 inside the
// height map.
bool ContentTileFlatAndDry(const City::WorldData& w, int x, int y) {
  const int n = w.heightMapSize;
  const auto h = [&](int vx, int vy) { return w.heightMap[static_cast<size_t>(vy) * n + vx]; };
  const int a = h(x, y);
  return a > w.waterLevel && h(x + 1, y) == a && h(x, y + 1) == a && h(x + 1, y + 1) == a;
}

// Clearing the lowest set bit leaves zero only for a power of two: 4 & 3 is 0, but 6 & 5 is 4.
// Zero would pass that test too, hence v > 0.
bool IsSingleFlag(DamageType d) {
  const int v = static_cast<int>(d);
  return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

// Every day gets the same 96 draws, so the sums can be compared directly as if they were means.
TEST_F(ContentData, TheDaysRampFromAGentleFirstDayToAHardFinale) {
  const StoryData data;
  const LevelConfigurationDataset& d = data.levels;
  // Drawn over every city of a day from fixed states: the day's means.
  struct Means {
    double defenses = 0, growthTime = 0, targets = 0;
  };
  // Indexed by the day number itself; entry 0 stays unused.
  std::vector<Means> days(6);
  for (int level = 1; level <= 5; ++level)
    for (int city = 1; city <= 12; ++city)
      for (int draw = 0; draw < 8; ++draw) {
        // Each combination has its own state, such as 2034 for day 2, city 3, draw 4. Setting it
        // anew keeps the number of random values one draw consumes from shifting the next. The
        // obstacles are generated before the city, so swapping the two calls could change the
        // samples.
        Random::InitState(level * 1000 + city * 10 + draw);
        const ObstacleConfiguration o = d.obstacleDefinitionRange.Generate(level, city);
        const CityConfiguration c = d.cityConfigurationRange.Generate(level, city);
        for (DisasterType t : {DisasterType::Earthquake, DisasterType::Lightning, DisasterType::Tornado,
                               DisasterType::Meteor, DisasterType::Fire, DisasterType::Rain, DisasterType::Tree})
          days[level].defenses += o.Get(t);
        days[level].growthTime += c.growthTime;
        days[level].targets += c.targetCount;
      }
  for (int level = 2; level <= 5; ++level) {
    SCOPED_TRACE(level);
    // Only the defenses must rise strictly; growth time, targets and points may stay level from
    // one day to the next.
    EXPECT_GT(days[level].defenses, days[level - 1].defenses) << "more defenses each day";
    EXPECT_LE(days[level].growthTime, days[level - 1].growthTime) << "the city grows faster";
    EXPECT_GE(days[level].targets, days[level - 1].targets);
    EXPECT_GE(d.obstacleDefinitionRange.points.Get(level), d.obstacleDefinitionRange.points.Get(level - 1));
    EXPECT_EQ(d.GetLevelConfiguration(level, 2).defenseLevel, level - 1);
  }
  // Limits the average over the 96 draws of day 1, not each draw: a city with two defenses passes
  // if another has none.
  EXPECT_LE(days[1].defenses / (12 * 8), 1.0) << "day 1 has at most one defense";
  EXPECT_EQ(d.cityConfigurationRange.specificObjectiveProbability.Get(1), 0.0f) << "day 1 limits growth only";
  EXPECT_EQ(d.LevelUpCity(5), 11) << "New York's launch pad ends the story";
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(d.LevelUpCity(level), 12);
}

// Walks all sixty story cities. A city without an override is skipped unless it is special; one
// with an override must have a hand-made city whose buildings fit the ground, and an objective
// that follows the story's rules.
TEST_F(ContentData, EveryOverrideHasItsHandMadeCityAndItsPlaceOnARegion) {
  const StoryData data;
  // Pairing problems come back as a list of texts, while the map check reports by throwing, so the
  // two need different expectations.
  EXPECT_TRUE(LevelDatasetChecks::PairingWarnings(data.levels, data.cities).empty());
  EXPECT_NO_THROW(LevelDatasetChecks::CheckOverridesOnMaps(data.levels, data.maps, "LevelConfiguration.json"));
  // Maps each megastructure to the day and city that ask for it, so a repeated one shows up as a
  // failed insertion.
  std::map<MegastructureType, std::pair<int, int>> megastructures;
  for (int level = 1; level <= 5; ++level) {
    bool customDay = false;
    for (int city = 1; city <= 12; ++city) {
      SCOPED_TRACE(std::to_string(level) + ", " + std::to_string(city));
      const LevelConfigurationOverride* o = data.levels.TryGetConfigurationOverride(level, city);
      SpecialCity special = SpecialCity::None;
      if (Helpers::IsSpecialCity(level, city, special)) {
        ASSERT_NE(o, nullptr) << "a special city is hand-made";
      }
      if (!o) continue;
      CustomCityDefinition definition;
      ASSERT_TRUE(data.cities.TryGet(level, city, definition));
      const City::WorldData& w = definition.worldData;
      ASSERT_FALSE(definition.buildingInstances.empty());
      // Tiles already covered in this city; it starts empty for each one.
      std::set<int> taken;
      for (const City::BuildingInstance& b : definition.buildingInstances) {
        // These two stop the test instead of merely noting a failure, because the index is used on
        // the footprint table right after.
        ASSERT_GE(b.buildingTypeIndex, 0);
        ASSERT_LT(b.buildingTypeIndex, 6);
        const auto [width, length] = kContentFootprints[b.buildingTypeIndex];
        // A footprint grows from the building's tile towards larger x and y: type 4 is 3 by 2, so
        // at (5, 7) it covers x 5 to 7 and y 7 to 8.
        for (int x = b.x; x < b.x + width; ++x)
          for (int y = b.y; y < b.y + length; ++y) {
            // The last row and column may not be built on. This must stand before the flatness
            // check, which reads the vertices at x + 1 and y + 1 unchecked.
            ASSERT_TRUE(x >= 0 && y >= 0 && x < w.TileMapSize() - 1 && y < w.TileMapSize() - 1);
            // The introduction's harbour is drawn by hand: its houses lean with the ground.
            if (level != 1 || city != 1) {
              EXPECT_TRUE(ContentTileFlatAndDry(w, x, y))
                  << "a building on a slope or in the water at " << x << ", " << y;
            }
            // The tile becomes one number, unique while x is below the map size: (9, 5) on a map
            // 32 wide gives 169. Inserting it a second time returns false, which reveals the
            // overlap.
            EXPECT_TRUE(taken.insert(x + y * w.TileMapSize()).second) << "two buildings share " << x << ", " << y;
          }
      }
      if (o->Has(LevelConfigurationOverride::Overrides::Objective)) {
        if (o->objective == ObjectiveType::Custom) customDay = true;
        if (o->objective == ObjectiveType::Challenge) {
          // On a duplicate, emplace keeps the first place and returns false, so the trace names
          // the second city.
          EXPECT_TRUE(megastructures.emplace(o->megastructure, std::pair{level, city}).second)
              << "each megastructure once";
          EXPECT_GE(level, 2) << "megastructures come after the first day";
        }
        for (const Task& t : o->tasks) {
          if (t.directive == Task::Directive::DestroyMoreThan || t.directive == Task::Directive::Target) {
            // These directives may leave the damage type open or name one kind, but not combine
            // several.
            EXPECT_TRUE(t.damageType == DamageType::None || IsSingleFlag(t.damageType));
          }
          // Lightning rods and airplanes are no buildings to eliminate.
          if (t.directive == Task::Directive::EliminateObstacles) {
            // Stricter than above: a mask of zero fails as well, so the task has to name exactly
            // one kind.
            EXPECT_TRUE(IsSingleFlag(t.damageType));
            EXPECT_NE(t.damageType, DamageType::Fire);
          }
        }
      }
    }
    // The flag is reset for each day, so one custom objective on an earlier day does not count for
    // a later one.
    EXPECT_TRUE(customDay) << "day " << level << " has a task list";
  }
  // Must come before the lookup below: operator[] adds an entry for a missing launch pad, which
  // would change the size.
  EXPECT_EQ(megastructures.size(), 6u);
  EXPECT_EQ(megastructures[MegastructureType::LaunchPad], (std::pair{5, 11})) << "the finale's win";
  const LevelConfigurationOverride* finale = data.levels.TryGetConfigurationOverride(4, 12);
  ASSERT_NE(finale, nullptr);
  ASSERT_EQ(finale->objective, ObjectiveType::Custom);
  // Collected over the whole list, as a task has a single directive and so two different tasks are
  // needed to set both.
  bool eliminate = false, settledByScript = false;
  for (const Task& t : finale->tasks) {
    eliminate |= t.directive == Task::Directive::EliminateObstacles;
    settledByScript |= t.directive == Task::Directive::Custom;
  }
  EXPECT_TRUE(eliminate && settledByScript) << "Washington's defenses to eliminate and the script's own task";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// Follows each region's cities in list order and checks every tile walked between neighbours, then
// the types of the special cities.
TEST_F(ContentData, TheRoadOfEveryRegionJoinsItsCitiesOverLand) {
  const StoryData data;
  // Keyed by region and city number, both counted from 1.
  const std::map<std::pair<int, int>, MapCityType> special = {{{1, 12}, MapCityType::Seattle},
                                                              {{2, 12}, MapCityType::LasVegas},
                                                              {{3, 12}, MapCityType::Chicago},
                                                              {{4, 12}, MapCityType::Washington},
                                                              {{5, 11}, MapCityType::NewYork}};
  for (int region = 1; region <= 5; ++region) {
    SCOPED_TRACE(region);
    const CustomMapDefinition& d = data.maps.Get(static_cast<CustomMap>(region));
    ASSERT_EQ(d.cityDetails.size(), 12u);
    for (int i = 0; i + 1 < 12; ++i) {
      const CityDetails& a = d.cityDetails[i];
      const CityDetails& b = d.cityDetails[i + 1];
      // New York is city 11 of region 5, at index 10. The leg arriving there is still checked; the
      // one from it to city 12 is not.
      if (a.type == MapCityType::NewYork) break;  // the story's road ends there
      const std::vector<Vector2Int> walk = MapHelpers::GetTilesBetween(a.tile, b.tile);
      // Has to stop the test, since back() on an empty walk is undefined.
      ASSERT_FALSE(walk.empty());
      EXPECT_EQ(walk.back(), b.tile) << a.name << " to " << b.name;
      EXPECT_LT(walk.size(), 16u) << "neighbouring cities are close";
      for (const Vector2Int c : walk) EXPECT_TRUE(d.IsLand(c.x, c.y)) << a.name << " to " << b.name;
    }
    for (const auto& [where, type] : special)
      if (where.first == region) {
        // City numbers start at 1 and the list at 0, so {5, 11} reads index 10. The size check
        // above keeps this in range.
        EXPECT_EQ(d.cityDetails[where.second - 1].type, type);
      }
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0) << "no walk exceeded its safeguard";
}

// Feeds broken JSON data to the three parsers, then tries an override its map cannot hold and
// buildings moved to impossible tiles.
TEST_F(ContentData, BadLevelDataIsRefusedNamingTheFileAndTheField) {
  struct Case {
    const char* what;
    const char* text;
    int kind;  // 0 levels, 1 hand-made index, 2 maps
    const char* field;
  };
  // In the expected fields, level and city brackets hold the JSON keys, not positions: [2][13] is
  // the first entry of its list. Array places do count from 0, so the minimum 5 over the maximum 2
  // in third place is val2, and city B at x = 2 on a map two wide is cityDetails[1].
  const Case cases[] = {
      {"a story city beyond twelve", R"({"levelConfigurations": [{"key": 2, "value": [{"key": 13, "value": {}}]}]})", 0,
       "levelConfigurations[2][13]"},
      {"a level beyond the story", R"({"levelConfigurations": [{"key": 6, "value": [{"key": 1, "value": {}}]}]})", 0,
       "levelConfigurations[6][1]"},
      {"a minimum above its maximum",
       R"({"cityConfigurationRange": {"targetCountMin": [1, 1, 5, 1, 1], "targetCountMax": [2, 2, 2, 2, 2]}})", 0,
       "targetCountMin.val2"},
      {"a hand-made city 0", R"({"customCities": [{"key": 1, "value": [{"key": 0, "value": "Harbour"}]}]})", 1,
       "customCities[1][0]"},
      {"a hand-made city of no story level",
       R"({"customCities": [{"key": 9, "value": [{"key": 1, "value": "Harbour"}]}]})", 1, "customCities[9][1]"},
      {"a city off its region",
       R"({"mapDefinitions": [{"key": "Midwest", "value": {"map": ["##", "##"],
           "cityDetails": [{"name": "A", "tile": [0, 0]}, {"name": "B", "tile": [2, 1]}]}}]})",
       2, "mapDefinitions[Midwest].cityDetails[1].tile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.kind == 0) LevelConfigurationDataset::Parse(c.text, "datasets/Bad.json");
      if (c.kind == 1) CustomCityDataset::Parse(c.text, "datasets/Bad.json");
      if (c.kind == 2) CustomMapDataset::Parse(c.text, "datasets/Bad.json");
      // Reached only when the parser did not throw. An exception of another type is not caught
      // below and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string message = e.what();
      // Looks for the file and the field separately, leaving the rest of the wording free to
      // change.
      EXPECT_NE(message.find("datasets/Bad.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
  }
  // An override of a city that the region does not hold.
  const LevelConfigurationDataset levels = LevelConfigurationDataset::Parse(
      R"({"levelConfigurations": [{"key": 3, "value": [{"key": 5, "value": {"overrides": "Timer"}}]}]})",
      "datasets/Levels.json");
  CustomMapDataset maps;
  // The one region filled here has two cities, so the override of level 3, city 5 has no place to
  // stand.
  maps.Apply(CustomMap::Midwest, {"####"}, {CityDetails{}, CityDetails{}});
  try {
    LevelDatasetChecks::CheckOverridesOnMaps(levels, maps, "datasets/Levels.json");
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("datasets/Levels.json: levelConfigurations[3][5]"), std::string::npos)
        << e.what();
  }
  // A hand-made city with a building off its grid or under water.
  const std::optional<City::HandMadeCity> harbour = City::HandMadeCity::Load("Harbour");
  ASSERT_TRUE(harbour.has_value());
  // The unchanged buildings give an empty text first, which shows that the problems below come
  // from the moved building alone.
  EXPECT_EQ(CustomCityDataset::BuildingProblem(harbour->world, harbour->buildings, "Harbour/Buildings.xml"), "");
  // A copy, so the loaded city keeps its own list.
  std::vector<City::BuildingInstance> buildings = harbour->buildings;
  // Only x changes; the 5 in the expected message is the building's own y.
  buildings[2].x = 40;
  EXPECT_EQ(CustomCityDataset::BuildingProblem(harbour->world, buildings, "Harbour/Buildings.xml"),
            "Harbour/Buildings.xml: buildingInstances[2]: tile (40, 5) lies off the map of 32 x 32 tiles");
  // Brings x back inside the 32 tiles, so that the building gets past the map's edge check and the
  // water is what is reported.
  buildings[2].x = 9;
  buildings[2].y = 0;
  EXPECT_NE(CustomCityDataset::BuildingProblem(harbour->world, buildings, "Harbour/Buildings.xml")
                .find("buildingInstances[2]: tile (9, 0) lies under water"),
            std::string::npos);
}

// City 3 has only an override, city 4 a hand-made city with an empty configuration, and city 6
// only a hand-made city. City 5 has both and must give no line.
TEST_F(ContentData, OverridesAndHandMadeCitiesAreReportedWhereTheyDoNotPair) {
  const LevelConfigurationDataset levels = LevelConfigurationDataset::Parse(R"({"levelConfigurations": [
      {"key": 2, "value": [{"key": 3, "value": {"overrides": "Timer"}}, {"key": 4, "value": {}},
                           {"key": 5, "value": {"overrides": "Objective", "objective": "Custom",
                                                "tasks": [{"directive": "Custom", "count": 1}]}}]}]})",
                                                                            "datasets/Levels.json");
  CustomCityDataset cities = CustomCityDataset::Parse(
      R"({"customCities": [{"key": 2, "value": [{"key": 4, "value": "A"}, {"key": 5, "value": "B"},
                                                {"key": 6, "value": "C"}]}]})",
      "datasets/Cities.json");
  // Compares the whole list, so an extra warning or another order fails as well.
  EXPECT_EQ(LevelDatasetChecks::PairingWarnings(levels, cities),
            (std::vector<std::string>{"(2, 3) city [False] configuration[True]",
                                      "(2, 4) level not configured, no overrides set",
                                      "(2, 6) city [True] configuration[False]"}));
}
