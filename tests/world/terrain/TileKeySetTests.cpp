/*
 * Checks two containers keyed by tile number: a set of keys and a map from key to count. Both walk
 * their entries in ascending key order whatever the order of insertion, and both must forget old
 * contents when cleared and reused.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "world/terrain/TileKeyCounts.h"
#include "world/terrain/TileKeySet.h"

using City::TileKeyCounts;
using City::TileKeySet;

TEST(TileKeySet, HoldsEachKeyOnceAndWalksThemInOrder) {
  TileKeySet set;
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(set.begin(), set.end());
  // Across word boundaries and out of order.
  for (int key : {200, 3, 64, 63, 0, 4095, 64}) set.insert(key);
  EXPECT_FALSE(set.insert(3));
  EXPECT_EQ(set.size(), 6u);
  EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{0, 3, 63, 64, 200, 4095}));
  EXPECT_TRUE(set.contains(63));
  EXPECT_FALSE(set.contains(62));
  EXPECT_FALSE(set.contains(-1));
  EXPECT_FALSE(set.contains(1 << 20));  // past its words
  // Asking for a negative key is harmless and answers false, but inserting one throws.
  EXPECT_THROW(set.insert(-5), std::out_of_range);

  // Erase returns how many keys it removed, so a second erase of the same key gives 0.
  EXPECT_EQ(set.erase(64), 1u);
  EXPECT_EQ(set.erase(64), 0u);
  EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{0, 3, 63, 200, 4095}));

  // Emptied, it keeps nothing of before: only new keys come back.
  set.clear();
  EXPECT_TRUE(set.empty());
  EXPECT_FALSE(set.contains(200));
  EXPECT_EQ(set.begin(), set.end());
  EXPECT_TRUE(set.insert(130));
  EXPECT_TRUE(set.insert(5));
  EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{5, 130}));
}

TEST(TileKeyCounts, AnEntryStartsAtZeroEvenWhereAnOldOneWas) {
  TileKeyCounts counts;
  counts[70] += 2;
  ++counts[9];
  counts[300] = 0;  // an entry of no trees is still an entry
  EXPECT_TRUE(counts.contains(300));
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts.at(70), 2);
  // Reading with at never makes an entry, whereas the index operator does.
  EXPECT_THROW((void)counts.at(8), std::out_of_range);
  std::vector<std::pair<int, int>> walked;
  for (const auto& [key, count] : counts) walked.emplace_back(key, count);
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{9, 1}, {70, 2}, {300, 0}}));

  counts.erase(70);
  EXPECT_FALSE(counts.contains(70));
  // Key 70 held 2 before it was erased; indexing it makes a new entry that must not show the old
  // count.
  EXPECT_EQ(counts[70], 0);
  counts.clear();
  EXPECT_TRUE(counts.empty());
  EXPECT_EQ(++counts[9], 1);
}
