/*
 * Checks the seeded random generator and the Perlin noise, whose exact output seeded content
 * depends on. One group of tests compares raw draws, saved states and draw counts, because a
 * single extra draw would shift every later value. The other compares the noise, point by point
 * and as a grid, with a plain reference version kept here. Only the Random functions share global
 * state; the test that uses them seeds it first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

TEST(Random, TheSameSeedGivesTheSameSequenceOnEveryMachine) {
  // Comparing two generators shows only that they agree within one run. The literal numbers for
  // seed 1 further down are what hold the sequence still between builds and platforms.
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
  // One draw is thrown away so that the saved state lies inside the sequence and differs from the
  // state just after seeding.
  Random::value();
  RandomState saved = Random::GetState();
  float a = Random::value();
  int b = Random::Range(0, 100);
  Vector3 c = Random::insideUnitSphere();
  Random::SetState(saved);
  // Exact equality is right even for floats, as the same state must repeat the same bits. The
  // draws must come in the order used above, since each one moves the state on.
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 100), b);
  EXPECT_EQ(Random::insideUnitSphere(), c);
}

TEST(Random, RangesIncludeOrExcludeTheUpperEnd) {
  RandomGenerator g(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The int range leaves out its upper end and the float range keeps it: 2 to 5 gives 2, 3 or 4,
    // but 1.0f to 2.0f may give 2.0f.
    int v = g.Range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    seen.insert(v);
    float f = g.Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
  // Together with the bounds checked in the loop, three distinct values mean that 2, 3 and 4 all
  // came up.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(g.Range(4, 4), 4);
  // The float draw reaches both ends exactly.
  RandomGenerator probe(0);
  bool sawZero = false, sawOne = false;
  // Either exact end is a rare draw, hence the high limit; the loop stops as soon as both have
  // been seen. The fixed seed makes the outcome the same on each run.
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
  // 2 + 1 + 1 = 4 raw draws, so both generators must now be in the same state. Skipping the draw
  // for equal bounds would leave one of them a step behind.
  for (int i = 0; i < 4; ++i) b.NextUInt();
  EXPECT_EQ(a.GetState(), b.GetState());
}

TEST(PerlinNoise, IsSmoothBoundedAndRepeatable) {
  float prev = Mathf::PerlinNoise(0.1f, 0.2f);
  EXPECT_EQ(prev, Mathf::PerlinNoise(0.1f, 0.2f));
  // x runs from 0.11 to 2.09 and so crosses the cell borders at 1 and 2, where a bad blend would
  // show as a jump.
  for (int i = 1; i < 200; ++i) {
    float v = Mathf::PerlinNoise(0.1f + i * 0.01f, 0.2f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_LT(std::fabs(v - prev), 0.05f);
    prev = v;
  }
  // At a lattice point the offsets to its own corner are zero and the other corners have no
  // weight, so the noise is 0 and maps to (0 + 1) * 0.5.
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 4), 0.5f);  // lattice points are mid-grey
}

namespace {
// The noise as first written (a switch per gradient), which every world
// generated so far was made from: the faster forms must match it bit for bit.
float ReferencePerlin(float x, float y) {
  static const int perm[] = {
      151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
      8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
      117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
      71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
      55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
      18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
      124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
      28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
      129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
      242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
      181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
      67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
  // The mask wraps any index into the table: xi + 1 may be 256 and becomes 0, and a hashed value
  // plus yi + 1 may reach 511.
  auto p = [&](int i) { return perm[i & 255]; };
  // Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join smoothly. At 0.5 it
  // gives 0.125 * (0.5 * -12 + 10) = 0.5.
  auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
  auto grad = [](int h, float gx, float gy) {
    // Only the low three bits choose the gradient: four diagonals, then four along the axes.
    switch (h & 7) {
      case 0: return gx + gy;
      case 1: return -gx + gy;
      case 2: return gx - gy;
      case 3: return -gx - gy;
      case 4: return gx;
      case 5: return -gx;
      case 6: return gy;
      default: return -gy;
    }
  };
  // Has to come before the casts below, since converting NaN or infinity to an integer is
  // undefined.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  // The floor is taken in double and cast through int64_t, so -1e9f needs no special case. Masking
  // also works below zero: -0.5 has floor -1, cell 255 and offset 0.5.
  const double fx = std::floor(static_cast<double>(x)), fy = std::floor(static_cast<double>(y));
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255),
            yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float xf = static_cast<float>(x - fx), yf = static_cast<float>(y - fy);
  const float u = fade(xf), v = fade(yf);
  // The first letter stands for the x side and the second for the y side, b being the corner one
  // cell further on.
  const int aa = p(p(xi) + yi), ab = p(p(xi) + yi + 1), ba = p(p(xi + 1) + yi), bb = p(p(xi + 1) + yi + 1);
  const float x1 = Mathf::LerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
  const float x2 = Mathf::LerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
  // Moves the range -1 to 1 onto 0 to 1; the clamp catches what rounding or the gradients push
  // past either end.
  return Mathf::Clamp01((Mathf::LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}
}  // namespace

TEST(PerlinNoise, PointsAndGridsMatchTheFirstNoiseBitForBit) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> xs, ys;
  for (int i = 0; i < 97; ++i) xs.push_back(-40.0f + static_cast<float>(i) * 0.731f);
  // Long runs of columns in one cell, as a world's noise maps have.
  for (int i = 0; i < 70; ++i) xs.push_back(12.3f + static_cast<float>(i) / 64.0f);
  // These rows lie above 255, so the cell index has to wrap: 517 & 255 is 5.
  for (int j = 0; j < 61; ++j) ys.push_back(517.25f + static_cast<float>(j) / 61.0f * 5.0f);
  // Both zeros, exact lattice points, large magnitudes and non-finite values, the cases in which a
  // faster form is most likely to differ.
  xs.insert(xs.end(), {0.0f, -0.0f, 3.0f, 1e7f, -1e9f, inf, nan});
  ys.insert(ys.end(), {0.0f, -0.0f, 4.0f, 1023.9999f, -inf, nan});
  std::vector<float> grid(xs.size() * ys.size());
  // The grid is stored row by row: column i of row j lies at i + j * xs.size().
  Mathf::PerlinNoiseGrid(xs.data(), xs.size(), ys.data(), ys.size(), grid.data());
  for (size_t j = 0; j < ys.size(); ++j)
    for (size_t i = 0; i < xs.size(); ++i) {
      const float want = ReferencePerlin(xs[i], ys[j]);
      // Bits are compared because == would accept 0.0f for -0.0f and would hide which NaN was
      // returned.
      EXPECT_EQ(std::bit_cast<uint32_t>(Mathf::PerlinNoise(xs[i], ys[j])), std::bit_cast<uint32_t>(want))
          << xs[i] << ", " << ys[j];
      EXPECT_EQ(std::bit_cast<uint32_t>(grid[i + j * xs.size()]), std::bit_cast<uint32_t>(want))
          << xs[i] << ", " << ys[j];
    }
}
