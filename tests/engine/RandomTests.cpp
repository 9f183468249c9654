#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

TEST(Random, TheSameSeedGivesTheSameSequenceOnEveryMachine) {
  RandomGenerator g(42);
  // Pinned values: a change here breaks every seeded level and daily challenge.
  const uint32_t expected[] = {g.NextUInt(), g.NextUInt(), g.NextUInt()};
  RandomGenerator again(42);
  for (uint32_t e : expected) EXPECT_EQ(again.NextUInt(), e);
  RandomGenerator pinned(1);
  EXPECT_EQ(pinned.NextUInt(), 3690984874u);
  EXPECT_EQ(pinned.NextUInt(), 2346916618u);
}

TEST(Random, StateSaveAndRestoreReplaysTheSequence) {
  Random::InitState(7);
  Random::value();
  RandomState saved = Random::GetState();
  float a = Random::value();
  int b = Random::Range(0, 100);
  Vector3 c = Random::insideUnitSphere();
  Random::SetState(saved);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 100), b);
  EXPECT_EQ(Random::insideUnitSphere(), c);
}

TEST(Random, RangesIncludeOrExcludeTheUpperEnd) {
  RandomGenerator g(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = g.Range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    seen.insert(v);
    float f = g.Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(g.Range(4, 4), 4);
  // The float draw reaches both ends exactly.
  RandomGenerator probe(0);
  bool sawZero = false, sawOne = false;
  for (int i = 0; i < 40'000'000 && !(sawZero && sawOne); ++i) {
    float v = probe.Value();
    sawZero |= v == 0.0f;
    sawOne |= v == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
}

TEST(Random, DrawCountsDoNotDependOnTheValues) {
  RandomGenerator a(9), b(9);
  a.InsideUnitSphere();  // direction (2 draws) and radius (1)
  a.Range(5, 5);         // equal bounds still draw once
  for (int i = 0; i < 4; ++i) b.NextUInt();
  EXPECT_EQ(a.GetState(), b.GetState());
}

TEST(PerlinNoise, IsSmoothBoundedAndRepeatable) {
  float prev = Mathf::PerlinNoise(0.1f, 0.2f);
  EXPECT_EQ(prev, Mathf::PerlinNoise(0.1f, 0.2f));
  for (int i = 1; i < 200; ++i) {
    float v = Mathf::PerlinNoise(0.1f + i * 0.01f, 0.2f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_LT(std::fabs(v - prev), 0.05f);
    prev = v;
  }
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 4), 0.5f);  // lattice points are mid-grey
}
