// The star shop's prices against the stars the story pays, and the town
// names of generated maps against the redraws a map may need.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "screens/map/MapGenerator.h"
#include "screens/map/TownNameDataset.h"
#include "screens/shop/SkuDataset.h"

namespace {

std::string ShopContentFile(const char* name) {
  std::stringstream s;
  s << std::ifstream(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data/datasets" / name)
           .rdbuf();
  return s.str();
}

// A good run earns up to three stars in each of a day's twelve cities.
constexpr int kShopStarsPerDay = 36;

TEST(ShopContent, AGoodRunBuysMostFirstLevelsByDayThreeAndNotEverythingBeforeTheFinale) {
  const SkuDataset d = SkuDataset::Parse(ShopContentFile("Skus.json"), "datasets/Skus.json");
  // What the carousel can carry, and the authored items' upgrades.
  const std::vector<UpgradeType> sold = {
      UpgradeType::Strike,    UpgradeType::MassPlantTrees, UpgradeType::ControlWind, UpgradeType::Volcano,
      UpgradeType::Hurricane, UpgradeType::Kaiju,          UpgradeType::Skybeam,     UpgradeType::Bomb};
  std::vector<int> firsts;
  int total = 0;
  for (UpgradeType t : sold) {
    SCOPED_TRACE(Reflect::EnumName(t));
    const Sku* first = d.GetSku(t, 1);
    ASSERT_NE(first, nullptr);
    firsts.push_back(first->cost);
    int previous = 0;
    for (int level = 1; const Sku* s = d.GetSku(t, level); ++level) {
      EXPECT_GT(s->cost, previous) << "each level costs more than the one before";
      previous = s->cost;
      total += s->cost;
    }
  }
  std::sort(firsts.begin(), firsts.end());
  // After two days (and what day three adds) the cheaper first levels are
  // bought: all but the two dearest with two days' stars.
  int cheapest = 0;
  for (size_t i = 0; i + 2 < firsts.size(); ++i) cheapest += firsts[i];
  EXPECT_LE(cheapest, 2 * kShopStarsPerDay);
  EXPECT_GT(total, 4 * kShopStarsPerDay) << "the last day still has something to buy";
  EXPECT_LE(total, 5 * kShopStarsPerDay) << "a perfect story buys everything";
  // Five strikes at most: four levels above the first.
  EXPECT_EQ(d.GetSku(UpgradeType::Strike, 5), nullptr);
  EXPECT_NE(d.GetSku(UpgradeType::Strike, 4), nullptr);
}

TEST(TownNameContent, AThousandMapsOfTwelveCitiesNeverRunOutOfRedraws) {
  const TownNameDataset names = TownNameDataset::Parse(ShopContentFile("TownNames.json"), "datasets/TownNames.json");
  const std::set<std::string> prefixes(names.prefixes.begin(), names.prefixes.end());
  const std::set<std::string> suffixes(names.suffixes.begin(), names.suffixes.end());
  EXPECT_EQ(prefixes.size(), names.prefixes.size()) << "a prefix is listed twice";
  EXPECT_EQ(suffixes.size(), names.suffixes.size()) << "a suffix is listed twice";
  LandMask land(40, 40);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 40; ++y) land.Set(x, y, true);
  MapGenerationSettings settings;
  settings.size = {40, 40};
  settings.desiredSeparation = 4.0f;
  LogCapture log;
  for (int map = 0; map < 1000; ++map) {
    Random::InitState(map);
    const auto cities = MapGenerator::PlaceCities(land, settings, [&names] { return names.GenerateName(); });
    ASSERT_EQ(cities.size(), 12u) << "map " << map;
  }
  EXPECT_FALSE(log.ContainsSubstring(LogLevel::Error, "Generated idential random names"));
}

}  // namespace
