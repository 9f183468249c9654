// The story map's grid: steps and walks over rows offset by half a cell,
// coast tiles, the painting of roads and played cities, generated maps and
// town names, and the bad data they meet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonCodec.h"
#include "foundation/persistence/SessionDetails.h"
#include "screens/map/MapGenerator.h"
#include "screens/map/MapManager.h"
#include "screens/map/TownNameDataset.h"

namespace {

using Cells = std::vector<Vector2Int>;

// Odd rows sit half a cell to the right. Going up one row in the same column is therefore
// NorthEast from an even row and NorthWest from an odd one, and the cell straight above lies two
// rows up. That is why (3,4) to (3,8) passes (3,6) and no odd row.
TEST(MapGrid, WalksGoByTheOffsetRows) {
  struct Case {
    Vector2Int from, to;
    Cells walk;
  };
  // A walk includes both ends, and one that starts where it ends holds that single cell.
  for (const Case& c : {Case{{3, 4}, {3, 8}, {{3, 4}, {3, 6}, {3, 8}}}, Case{{3, 4}, {5, 4}, {{3, 4}, {4, 4}, {5, 4}}},
                        Case{{3, 4}, {3, 5}, {{3, 4}, {3, 5}}}, Case{{3, 5}, {3, 6}, {{3, 5}, {3, 6}}},
                        Case{{2, 2}, {2, 2}, {{2, 2}}}}) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
    EXPECT_EQ(MapHelpers::GetTilesBetween(c.from, c.to), c.walk);
  }
  EXPECT_EQ(MapHelpers::GetDirection({3, 4}, {3, 5}), MapNeighbors::NorthEast);
  EXPECT_EQ(MapHelpers::GetDirection({3, 5}, {3, 6}), MapNeighbors::NorthWest);
  // A cell has no direction to itself, so the result is None and not an error.
  EXPECT_EQ(MapHelpers::GetDirection({3, 5}, {3, 5}), MapNeighbors::None);
}

TEST(MapGrid, AFootprintIsTheCellAndTheThreeBelowIt) {
  // The order is the cell, SouthWest, SouthEast, South. From the even row 4 the lower left cell is
  // (2,3), the lower right (3,3), and the one straight below is two rows down at (3,2).
  EXPECT_EQ(MapHelpers::GetCityFootprint({3, 4}), (Cells{{3, 4}, {2, 3}, {3, 3}, {3, 2}}));
  EXPECT_EQ(MapHelpers::Next({3, 4}, MapNeighbors::None), Vector2Int(3, 4));
  // Next accepts None or one single direction. Land is a flag but not a step, and a combination
  // names no one neighbour, so both throw.
  EXPECT_THROW(MapHelpers::Next({3, 4}, MapNeighbors::Land), std::out_of_range);
  EXPECT_THROW(MapHelpers::Next({3, 4}, MapNeighbors::North | MapNeighbors::East), std::out_of_range);
}

TEST(MapGrid, AStraightNeighbourCountsOnlyWithoutADiagonalBesideIt) {
  LandMask mask(8, 10);
  mask.Set(3, 6, true);  // two rows north of (3, 4)
  EXPECT_EQ(MapExtensions::GetNeighbors(mask, 3, 4), MapNeighbors::North);
  // North and NorthWest are both land now, but North is dropped because a diagonal beside it is
  // set. This keeps the number of different coast tiles down.
  mask.Set(2, 5, true);  // the NorthWest of (3, 4), an even row
  EXPECT_EQ(MapExtensions::GetNeighbors(mask, 3, 4), MapNeighbors::NorthWest);
  // A land cell reports Land alone, even though (2,5), its SouthWest neighbour, is land too.
  EXPECT_EQ(MapExtensions::GetNeighbors(mask, 3, 6), MapNeighbors::Land);
  // In the corner some neighbours fall outside the mask; they count as water and do not throw.
  EXPECT_EQ(MapExtensions::GetNeighbors(mask, 7, 0), MapNeighbors::None);
  EXPECT_TRUE(MapExtensions::BordersWater(mask, {3, 4}));
}

// The second part decides the join. A capital starts a new word after a no-break space, which
// keeps the name on one line, while a small letter, a digit or an empty part is attached directly.
TEST(MapGrid, TownNamesJoinAWordWithANoBreakSpace) {
  EXPECT_EQ(TownNameDataset::Join("Port", "Royal"), "Port\u00A0Royal");
  EXPECT_EQ(TownNameDataset::Join("Spring", "field"), "Springfield");
  EXPECT_EQ(TownNameDataset::Join("Route", "66"), "Route66");
  EXPECT_EQ(TownNameDataset::Join("Lone", ""), "Lone");
}

class MapPainting : public MapTest {};

TEST_F(MapPainting, RoadsStopBeforeNewYorkAndSkipTheFootprints) {
  MapViewModel* view = MakeView();
  view->drawPaths = true;
  std::vector<CityDetails> cities;
  // Twelve cities stand four columns apart on row 10, from column 2 to column 46. New York is
  // index 10, at column 42.
  for (int k = 0; k < 12; ++k)
    cities.push_back({"City " + std::to_string(k + 1), Vector2Int(4 * k + 2, 10),
                      k == 10 ? MapCityType::NewYork : MapCityType::OfficeGreen});
  ASSERT_TRUE(view->UpdateMap(LandMask(52, 14)));
  ASSERT_TRUE(view->UpdateCities(cities));
  // Between city k at column 4k + 2 and the next the road covers columns
  // 4k + 3 .. 4k + 5 of the city row, on the overlay two rows up.
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    // Column 4k + 4 is the middle of the road. The stretch k = 9 leads into New York and is
    // painted; k = 10 would lead on from it to the last city and stays empty.
    EXPECT_EQ(TileName(overlay, 4 * k + 4, 12), k < 10 ? "Path" : "");
  }
  EXPECT_EQ(TileName(overlay, 2, 12), "OfficeGreen");
  EXPECT_EQ(TileName(overlay, 42, 12), "NewYork");
  // (1,9) and (2,8) belong to the footprint of the city at (2,10). They are paved on the terrain
  // layer, while markers and roads go on the overlay.
  EXPECT_EQ(TileName(terrain, 1, 9), "Asphalt");
  EXPECT_EQ(TileName(terrain, 2, 8), "Asphalt");
  // The road passes over column 4, but the terrain below it keeps its open water tile.
  EXPECT_EQ(TileName(terrain, 4, 10), "0");
}

TEST_F(MapPainting, PlayedCitiesShowRubbleOrTheirOwnMarkerWithTheEffect) {
  SaveState::SetLevel(1);
  SessionDetails played;
  played.score = 2;
  // Saved cities are numbered from 1 and the view's from 0, so these three are indices 0 to 2 and
  // the fourth city stays unplayed.
  for (int city : {1, 2, 3}) SaveState::Save(played, city, 1);
  GameObject* effect = GameObject::Create("Effect");
  effect->SetActive(false);
  MapViewModel* view = MakeView();
  view->particleTemplate = effect;
  ASSERT_TRUE(view->UpdateMap(LandMask(20, 10)));
  ASSERT_TRUE(view->UpdateCities({{"Ash", {2, 3}, MapCityType::TowerOrange},
                                  {"Arena", {8, 3}, MapCityType::Stadium},
                                  {"Big", {14, 3}, MapCityType::Chicago},
                                  {"New", {2, 7}, MapCityType::OfficeBlue}}));
  // Markers stand two rows above the city's cell, hence row 5 for a city on row 3. Only the
  // ordinary tower turns to rubble; the stadium and Chicago keep their own tiles though they were
  // played.
  EXPECT_EQ(TileName(overlay, 2, 5), "Rubble");
  EXPECT_EQ(TileName(overlay, 8, 5), "Stadium");
  EXPECT_EQ(TileName(overlay, 14, 5), "Chicago");
  EXPECT_EQ(TileName(overlay, 2, 9), "OfficeBlue");
  ASSERT_EQ(view->effects().size(), 3u);
  const Vector3 corner = terrain->CellToWorld(Vector3Int(2, 5, 0));
  const Transform& first = view->effects()[0]->transform();
  // The effect sits 0.125 below the marker cell's corner and at -1 in depth.
  EXPECT_EQ(first.position(), corner + Vector3(0.0f, -0.125f, -1.0f));
  EXPECT_EQ(first.localScale(), Vector3::one());
  const Transform& special = view->effects()[2]->transform();
  // Chicago's effect is twice as large in x and y and is placed a further 0.0625 lower; the depth
  // scale stays 1.
  EXPECT_EQ(special.localScale(), Vector3(2.0f, 2.0f, 1.0f));
  EXPECT_FLOAT_EQ(special.position().y, terrain->CellToWorld(Vector3Int(14, 5, 0)).y - 0.125f - 0.0625f);
  // The template is inactive, so each copy has to be switched on by the view.
  EXPECT_TRUE(view->effects()[0]->activeSelf());
  EXPECT_EQ(view->GetSessionDetails(0)->score, 2);
  // An unplayed city gives an empty optional, so check it before reading a score.
  EXPECT_FALSE(view->GetSessionDetails(3).has_value());
}

TEST_F(MapPainting, AMissingTileIsAnErrorNamingTheFieldAndNothingIsPainted) {
  // Only combinations 0 and 1 get a tile: water with no land around it, and land.
  MapViewModel* view = MakeView(false);
  LandMask mask(6, 6);
  // One land cell makes the water cells around it need coast tiles, which this painter lacks.
  mask.Set(2, 2, true);
  EXPECT_FALSE(view->UpdateMap(mask));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "MapViewModel.mapTiles on Map has no tile for"));
  // The update is all or nothing: even the cells that do have a tile are left unpainted when one
  // is missing.
  EXPECT_EQ(terrain->tileCount(), 0);
  EXPECT_TRUE(view->UpdateMap(LandMask(6, 6)));  // open sea and land have tiles
  EXPECT_EQ(terrain->tileCount(), 36);
}

TEST_F(MapPainting, AuthoringPaintsCellsAndAddsOrRemovesCities) {
  MapViewModel* view = MakeView();
  ASSERT_TRUE(view->UpdateMap(LandMask(10, 10)));
  view->PaintCell({3, 3, 0});
  EXPECT_EQ(TileName(terrain, 3, 3), "0");  // only in the authoring mode
  view->debug = true;
  view->PaintCell({3, 3, 0});
  // Column 30 lies outside the grid of 10 by 10, so the call is ignored without an error.
  view->PaintCell({30, 3, 0});
  EXPECT_EQ(TileName(terrain, 3, 3), "1");
  // Painting changes the land mask as well as the tile, so the two must be kept in step.
  EXPECT_TRUE(view->mapBase().Get(3, 3));
  view->paintWater.SetValue(true);
  view->PaintCell({3, 3, 0});
  EXPECT_FALSE(view->mapBase().Get(3, 3));
  // Turning a cell into its world centre and back must give the same cell, here on an odd row,
  // where the half-cell offset matters.
  EXPECT_EQ(view->ClosestCell(terrain->GetCellCenterWorld({2, 5, 0})), Vector3Int(2, 5, 0));

  view->editCity.SetValue(true);
  view->Press({4, 6, 0}, [] { return std::string("Newtown"); });
  ASSERT_EQ(view->CityCount(), 1);
  EXPECT_EQ(view->GetCityDetails(0).name, "Newtown");
  // (4,4) is the lowest cell of the footprint of the city at (4,6), two rows down.
  EXPECT_EQ(TileName(terrain, 4, 4), "Asphalt");
  // An empty name callback is enough here, because a press near a city removes it and asks for no
  // name.
  view->Press({5, 7, 0}, {});  // closer than 3 cells: removed
  EXPECT_EQ(view->CityCount(), 0);
  // Removal paints the land mask's tile back over the asphalt, and the overlay is left with no
  // marker.
  EXPECT_EQ(TileName(terrain, 4, 4), "0");
  EXPECT_EQ(overlay->tileCount(), 0);
}

class MapGeneration : public MapTest {};

// Without land no place is ever found. The separation drops by one from 10 to 1 and is shared by
// the whole search, so the cities together log nine warnings, whereas each of the twelve logs an
// error of its own.
TEST_F(MapGeneration, NoLandLowersTheSeparationThenGivesUpOnEveryCity) {
  MapGenerationSettings settings;
  settings.size = {40, 40};
  int names = 0;
  auto cities = MapGenerator::PlaceCities(LandMask(40, 40), settings, [&] { return std::to_string(++names); });
  EXPECT_TRUE(cities.empty());
  // A name is drawn only once a place is found, so a failed city uses none up.
  EXPECT_EQ(names, 0);
  for (int s = 10; s > 1; --s)
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed to find city separation, reducing separation radius from " +
                                                     std::to_string(s) + " to " + std::to_string(s - 1)));
  EXPECT_EQ(log->Count(LogLevel::Warning), 9);
  EXPECT_EQ(log->Count(LogLevel::Error), 12);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to find city separation, aborting search"));
}

TEST_F(MapGeneration, CitiesKeepInsideTheMarginOnLandApartWithNewNames) {
  Random::InitState(7);
  LandMask land(60, 60);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 60; ++y) land.Set(x, y, true);
  MapGenerationSettings settings;
  settings.size = {60, 60};
  int drawn = 0;
  // Every second name repeats the one before it.
  auto cities = MapGenerator::PlaceCities(land, settings, [&] { return "Town " + std::to_string(++drawn / 2); });
  ASSERT_EQ(cities.size(), 12u);
  std::set<std::string> names;
  for (const CityDetails& c : cities) {
    // On a grid of 60 by 60 the columns allowed are 3 to 57 and the rows 7 to 49. The margin is
    // wider at the top and bottom than at the sides.
    EXPECT_GT(c.tile.x, 2);
    EXPECT_LT(c.tile.x, 58);
    EXPECT_GT(c.tile.y, 6);
    EXPECT_LT(c.tile.y, 50);
    EXPECT_LE(static_cast<int>(c.type), 3);
    names.insert(c.name);
  }
  EXPECT_EQ(names.size(), 12u);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "already exists"));
}

TEST_F(MapGeneration, TheSameNameOverAndOverIsGivenUpAfter101Draws) {
  LandMask land(30, 30);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 30; ++y) land.Set(x, y, true);
  MapGenerationSettings settings;
  settings.size = {30, 30};
  // A small separation lets twelve cities fit on 30 by 30, so the errors counted below come from
  // the names alone.
  settings.desiredSeparation = 1.0f;
  auto cities = MapGenerator::PlaceCities(land, settings, [] { return std::string("Echo"); });
  EXPECT_EQ(cities.size(), 12u);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Generated idential random names 101 times?!"));
  // The first city takes the name without trouble. The other eleven each run out of draws and log
  // one error, but they are still placed, with the repeated name.
  EXPECT_EQ(log->Count(LogLevel::Error), 11);
}

TEST_F(MapGeneration, GeneratedLandFollowsTheNoiseAndTheSeed) {
  Random::InitState(3);
  LandMask a = MapGenerator::GenerateLand({30, 20});
  // The first map used up numbers from the generator, so the seed has to be set again to get the
  // same land.
  Random::InitState(3);
  EXPECT_EQ(MapGenerator::GenerateLand({30, 20}), a);
  EXPECT_THROW(MapGenerator::GenerateLand({0, 20}), std::invalid_argument);
}

TEST_F(MapGeneration, BadTownNamesAndSizesAreErrorsAndGiveNoMap) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Each case empties one of the two lists and expects the error to name that list after the path.
  for (Case c : {Case{R"({"prefixes": [], "suffixes": ["ville"]})", "prefixes"},
                 Case{R"({"prefixes": ["Oak"], "suffixes": []})", "suffixes"}}) {
    SCOPED_TRACE(c.text);
    try {
      TownNameDataset::Parse(c.text, "datasets/TownNames.json");
      // Reached only when Parse returns normally; the catch then never runs, so the failure has to
      // be reported here.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("datasets/TownNames.json: " + std::string(c.field)), std::string::npos);
    }
  }
  // The names are valid this time, which leaves the width of 0 as the reason for the error.
  WriteData("datasets/TownNames.json", R"({"prefixes": ["Oak"], "suffixes": ["ville"]})");
  SaveState::SetLevel(7);  // no region
  MapViewModel* view = MakeView();
  GameObject* g = GameObject::Create("Manager");
  g->SetActive(false);
  MapManager* manager = g->AddComponent<MapManager>();
  manager->mapViewModel = view;
  manager->size = {0, 30};
  g->SetActive(true);
  Frame();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "MapManager.size on Manager"));
  EXPECT_EQ(terrain->tileCount(), 0);
}

TEST_F(MapGeneration, ADayWithARegionPaintsItAndOneWithoutGeneratesAMap) {
  WriteData("datasets/TownNames.json",
            R"({"prefixes": ["Oak", "Elm", "Ash", "Fir"], "suffixes": ["ville", "Bay", "Rock", "ton"]})");
  // The region is keyed by name. Its map is four rows of four land cells with one city, small
  // enough to tell apart from the size given to the manager.
  WriteData("datasets/CustomMaps.json",
            R"({"mapDefinitions": [{"key": "Southwest", "value": {"map": ["####", "####", "####", "####"],
                "cityDetails": [{"name": "Mesa", "tile": [1, 3], "type": "OfficeBlue"}]}}]})");
  // Level 2 falls on the Southwest region, while level 8 has none and gets a generated map.
  for (int level : {2, 8}) {
    SCOPED_TRACE(level);
    SaveState::SetLevel(level);
    Random::InitState(11);
    MapViewModel* view = MakeView();
    GameObject* g = GameObject::Create("Manager");
    g->SetActive(false);
    MapManager* manager = g->AddComponent<MapManager>();
    manager->mapViewModel = view;
    manager->size = {64, 40};
    g->SetActive(true);
    Frame();
    if (level == 2) {
      // The region's own size wins over the manager's 64 by 40, which counts only for a generated
      // map.
      EXPECT_EQ(view->Size(), Vector3Int(4, 4, 1));
      ASSERT_EQ(view->CityCount(), 1);
      EXPECT_EQ(view->GetCityDetails(0).name, "Mesa");
    } else {
      EXPECT_EQ(view->Size(), Vector3Int(64, 40, 1));
      EXPECT_GT(view->CityCount(), 0);
    }
  }
  // Covers both passes and reports each error's text. Warnings are allowed, since placing cities
  // may log some in the normal course.
  for (const auto& e : log->entries())
    if (e.level == LogLevel::Error) ADD_FAILURE() << e.message;
}

}  // namespace
