/*
 * Checks how a world's record is written, copied, saved per city and level, and loaded back,
 * including what happens when it is missing or damaged. Test records carry grid values that encode
 * their own position, so a swapped axis or map shows up as a wrong number. A load that fails logs
 * the reason and regenerates the world, while a shortage of tree maps is logged and the record is
 * still used. Because of that, the tests look at both the log and the resulting world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WorldFixture.h"
#include "foundation/persistence/SerializationHelpers.h"

using City::WorldData;

namespace {

WorldData RecordWithGrid(int n, int treeMaps) {
  WorldData data;
  data.heightMapSize = n;
  data.heightMap.resize(static_cast<size_t>(n) * n);
  // The value 100 * x + y tells column and row apart as long as n stays at 100 or less: vertex (5,
  // 7) holds 507 and (7, 5) holds 705.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) data.heightMap[static_cast<size_t>(y) * n + x] = 100 * x + y;
  const int t = n - 1;
  for (int m = 0; m < treeMaps; ++m) {
    std::vector<float> map(static_cast<size_t>(t) * t);
    // The whole part names the map and the fraction the tile key, so key 137 of map 1 holds
    // 1.0137.
    for (size_t k = 0; k < map.size(); ++k) map[k] = static_cast<float>(m) + static_cast<float>(k) / 10000.0f;
    data.treeMaps.push_back(map);
  }
  return data;
}

}  // namespace

TEST(WorldDataRecord, GridsTravelColumnByColumnAndMapByMap) {
  const int n = 33, t = 32;
  WorldData data = RecordWithGrid(n, 2);
  data.removedTrees = {40, 3, 17};
  const std::vector<int> heights = data.HeightMapSerialization();
  ASSERT_EQ(heights.size(), static_cast<size_t>(n * n));
  // In memory the grid lies row by row, but it is written column by column: the first 33 values
  // are column 0, and value 33 is vertex (1, 0), which holds 100.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(heights[i], i < 33 ? i : 100 + (i - 33)) << i;
  EXPECT_EQ(heights[5 * n + 7], 507);  // vertex (5, 7)
  const std::vector<float> trees = data.TreeMapSerialization();
  ASSERT_EQ(trees.size(), static_cast<size_t>(2 * t * t));
  const int key = 9 + 4 * t;
  // Tree maps keep their key order and simply follow one another, so map 1 starts at 32 * 32 =
  // 1024.
  EXPECT_EQ(trees[t * t + key], 1.0f + static_cast<float>(key) / 10000.0f);

  const std::string text = SerializationHelpers::SerializeObjectToString(data);
  // heightMapSize comes before the grids it sizes; the removed set is a plain sequence.
  EXPECT_LT(text.find("<heightMapSize>"), text.find("<heightMapSerialization>"));
  EXPECT_NE(text.find("<removedTrees><int>3</int><int>17</int><int>40</int></removedTrees>"), std::string::npos);
  // The float heights are left out of the text.
  EXPECT_EQ(text.find("heightMapFloats"), std::string::npos);
  auto back = SerializationHelpers::DeserializeObjectFromString<WorldData>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->heightMap, data.heightMap);
  EXPECT_EQ(back->treeMaps, data.treeMaps);
  EXPECT_EQ(back->removedTrees, data.removedTrees);
}

TEST(WorldDataRecord, ACopyIsDeepButSharesTheSoilMap) {
  WorldData data = RecordWithGrid(33, 1);
  data.heightMapFloats.assign(33 * 33, 0.5f);
  // The soil map is held as shared and const, so two records can point at the same values without
  // one changing them for the other.
  data.soilFertilityMap = std::make_shared<const std::vector<float>>(32 * 32, 0.25f);
  data.removedTrees = {5};
  WorldData copy(data);
  copy.heightMap[0] = -7;
  copy.heightMapFloats[0] = 0.0f;
  copy.treeMaps[0][0] = 0.75f;
  copy.removedTrees.insert(6);
  EXPECT_EQ(data.heightMap[0], 0);
  EXPECT_EQ(data.heightMapFloats[0], 0.5f);
  EXPECT_NE(data.treeMaps[0][0], 0.75f);
  EXPECT_EQ(data.removedTrees.size(), 1u);
  // Compares addresses, not contents: equal values in a second map would fail.
  EXPECT_EQ(copy.soilFertilityMap.get(), data.soilFertilityMap.get());
}

TEST_F(WorldTest, RecordsAreKeptPerCityAndLevel) {
  MakeFlat(33, 1);
  world->Save(3, 0);
  SetHeight(4, 4, 3);
  world->worldData.waterLevel = 2;
  world->Save(3, 2);
  EXPECT_TRUE(SaveData::HasKey("3_City.WorldData"));
  // Level 0 has no suffix, while other levels add theirs to the city's key.
  EXPECT_TRUE(SaveData::HasKey("3_City.WorldData_2"));

  world->Load(3, 0);
  EXPECT_EQ(Height(4, 4), 1);
  EXPECT_EQ(world->worldData.waterLevel, -1);
  City::WorldBehaviour::Delete(3, 0);
  EXPECT_FALSE(SaveData::HasKey("3_City.WorldData"));
  // Deleting level 0 must leave level 2 readable, with the height and the water level it was saved
  // with.
  world->Load(3, 2);
  EXPECT_EQ(Height(4, 4), 3);
  EXPECT_EQ(world->worldData.waterLevel, 2);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(WorldTest, AFailedLoadRegeneratesKeepingTheWaterLevel) {
  world->worldData.hillyness = 1.0f;
  world->worldData.waterLevel = 4;
  const int seedBefore = world->worldData.treeMapsRandomSeed;
  // The fixture starts from an empty save folder, so city 9 has no record and the load must fail.
  world->Load(9, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to load terrain data, regenerating"));
  EXPECT_EQ(world->worldData.waterLevel, 4);
  EXPECT_EQ(world->worldData.heightMap.size(), 33u * 33u);
  // A new seed and a mask height that is no longer at its maximum show that a world was really
  // generated and not just left as it was.
  EXPECT_NE(world->worldData.treeMapsRandomSeed, seedBefore);
  EXPECT_NE(world->worldData.maskHeight, std::numeric_limits<int>::max());
}

TEST_F(WorldTest, BadRecordsAreNamedAndReplaced) {
  // Two tree types make a record with two maps complete, so the cases below fail only for the
  // fault put into them.
  world->treeTypes = {City::TreeType{}, City::TreeType{}};
  struct Case {
    const char* what;
    std::function<void(WorldData&)> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"size not one of five", [](WorldData& d) { d = RecordWithGrid(40, 2); },
       "3_City.WorldData_1: heightMapSize: 40 is not one of 33, 65, 129, 257, 513"},
      {"non-finite float", [](WorldData& d) { d.hillyness = std::numeric_limits<float>::quiet_NaN(); },
       "3_City.WorldData_1: hillyness: not a finite number"},
      {"non-finite noise", [](WorldData& d) { d.treeMaps[1][7] = std::numeric_limits<float>::infinity(); },
       "treeMapSerialization: map 1 holds a non-finite value"},
  };
  for (const Case& c : cases) {
    // Without this, the regeneration message of the round before would satisfy the check of the
    // next.
    log->Clear();
    WorldData data = RecordWithGrid(33, 2);
    c.spoil(data);
    SaveState::Save(data, 3, 1);
    world->Load(3, 1);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.error)) << c.what;
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to load terrain data, regenerating")) << c.what;
    EXPECT_EQ(world->worldData.heightMap.size(), 33u * 33u) << c.what;
  }

  // A grid that does not fit its size stops at the text already.
  log->Clear();
  // Written as raw text because the fault lies in the text itself: one height where 33 x 33 = 1089
  // are due. It is found while parsing, so the message carries the reading prefix too.
  SaveData::SetString("3_City.WorldData_1",
                      "<?xml version=\"1.0\"?><WorldData><heightMapSize>33</heightMapSize>"
                      "<heightMapSerialization><int>1</int></heightMapSerialization></WorldData>");
  world->Load(3, 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error,
                                     "3_City.WorldData_1: cannot read City.WorldData: "
                                     "heightMapSerialization: 1 values for a grid of 33 x 33"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to load terrain data, regenerating"));

  // Fewer tree maps than types: named, then the missing ones count as no forest.
  log->Clear();
  WorldData oneMap = RecordWithGrid(33, 1);
  // Replaces the steep test grid, where neighbours differ by 100 steps, with level ground, so that
  // the noise decides whether trees can live there.
  for (int& h : oneMap.heightMap) h = 3;
  oneMap.treeMaps[0].assign(32 * 32, 0.9f);
  SaveState::Save(oneMap, 3, 1);
  world->Load(3, 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "3_City.WorldData_1: treeMapSerialization: 1 tree maps for 2"));
  EXPECT_FALSE(log->Contains(LogLevel::Error, "Failed to load terrain data, regenerating"));
  EXPECT_EQ(world->TreeNoise(1, 5, 5), 0.0f);
  EXPECT_GT(world->GetTreeLifeForce(5, 5, 0), 0.0f);
  // Type 1 has no map, so its noise counts as 0 and nothing grows, while type 0 lives on the same
  // tile with noise 0.9.
  EXPECT_EQ(world->GetTreeLifeForce(5, 5, 1), 0.0f);

  // Authored records are named by their source.
  log->Clear();
  WorldData authored = RecordWithGrid(33, 2);
  authored.tileWidth = 0;
  // This overload takes the record itself and a name for it, which replaces the save key at the
  // front of the messages.
  world->Load(authored, "datasets/cities.json: city 4");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "datasets/cities.json: city 4: tileWidth"));
  authored = RecordWithGrid(33, 2);
  // The grid still has 33 * 33 = 1089 heights, while a size of 65 would need 4225.
  authored.heightMapSize = 65;
  world->Load(authored, "datasets/cities.json: city 5");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "city 5: heightMapSerialization: 1089 heights for a grid of 65"));
  EXPECT_EQ(world->worldData.heightMapSize, 33);  // the current record made anew
  EXPECT_EQ(world->worldData.tileWidth, 2);
}
