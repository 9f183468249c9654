/*
 * Builds square height grids by diamond-square subdivision, and separate Perlin noise maps
 * stretched to a range. DiamondSquare stores size, hillyness and distribution in shared members
 * that the steps and GetRandomHeight read, so one run has to end before the next begins. It seeds
 * the corners, then halves the step; each DiamondStep fills a square's centre and has SquareStep
 * fill its edge midpoints. Hillyness is the chance of a random height instead of the plain middle.
 */
#include "world/terrain/MapGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

namespace City {

namespace {
// The row width comes from heightMapSize, which therefore has to match the grid before the first
// access.
int& At(std::vector<int>& grid, int i, int j) {
  return grid[static_cast<size_t>(i) * static_cast<size_t>(MapGenerator::heightMapSize) + static_cast<size_t>(j)];
}
}  // namespace

std::vector<int> MapGenerator::DiamondSquare(int size, RandomDistributionType type, float hilly) {
  std::vector<int> grid;
  DiamondSquare(grid, size, type, hilly);
  return grid;
}

void MapGenerator::DiamondSquare(std::vector<int>& grid, int size, RandomDistributionType type, float hilly) {
  heightMapSize = size;
  hillyness = hilly;
  randomType = type;
  const int n = size;
  grid.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  const int a = -(n / 4), b = n / 4;
  for (auto [i, j] : {std::pair{0, 0}, std::pair{0, n - 1}, std::pair{n - 1, 0}, std::pair{n - 1, n - 1}})
    if (hillyness > Random::value()) At(grid, i, j) = GetRandomHeight(a, b);
  // A size of a power of two plus one reaches every point: 5 gives steps 2 and 1, with centres at
  // 2, then at 1 and 3.
  int step = n - 1;
  while (step > 1) {
    step /= 2;
    for (int i = step; i < n - step; i += 2 * step)
      for (int j = step; j < n - step; j += 2 * step) DiamondStep(grid, step, i, j);
  }
}

void MapGenerator::DiamondStep(std::vector<int>& grid, int h, int i, int j) {
  if (h == 0) return;
  const int corners[4] = {At(grid, i - h, j - h), At(grid, i + h, j - h), At(grid, i - h, j + h),
                          At(grid, i + h, j + h)};
  const int lo = *std::min_element(corners, corners + 4), hi = *std::max_element(corners, corners + 4);
  // With corners from 10 to 14 and h = 8 the range is 10 to 14, within h / 2 of every corner.
  if (Random::value() < hillyness)
    At(grid, i, j) = GetRandomHeight(hi - h / 2, lo + h / 2);
  else
    At(grid, i, j) = (lo + hi) / 2;
  const int n = heightMapSize;
  // The far midpoints are left to the next square, which has them as its near ones; only at the
  // grid's far border are they set here.
  SquareStep(grid, h, i - h, j);
  SquareStep(grid, h, i, j - h);
  if (i + h == n - 1) SquareStep(grid, h, i + h, j);
  if (j + h == n - 1) SquareStep(grid, h, i, j + h);
}

void MapGenerator::SquareStep(std::vector<int>& grid, int h, int i, int j) {
  if (h == 0) return;
  const int n = heightMapSize;
  int lo = 0, hi = 0;
  if (i >= h && j >= h && i + h < n && j + h < n) {
    // All four neighbours, as most points have.
    const int a = At(grid, i - h, j), b = At(grid, i + h, j), c = At(grid, i, j - h), d = At(grid, i, j + h);
    lo = std::min(std::min(a, b), std::min(c, d));
    hi = std::max(std::max(a, b), std::max(c, d));
  } else {
    // Border points lack a neighbour; the flag makes the first one found set both bounds, so the
    // initial 0 never counts as a height.
    bool any = false;
    for (auto [di, dj] : {std::pair{-h, 0}, std::pair{h, 0}, std::pair{0, -h}, std::pair{0, h}}) {
      const int ni = i + di, nj = j + dj;
      if (ni < 0 || nj < 0 || ni >= n || nj >= n) continue;
      const int v = At(grid, ni, nj);
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  }
  const int h2 = h / 2;
  // Neighbours too far apart leave no range: 2 and 10 with h2 = 4 give 6 < 6, so the middle, 6, is
  // taken.
  if (Random::value() < hillyness && hi - h2 < lo + h2)
    At(grid, i, j) = GetRandomHeight(hi - h2, lo + h2);
  else
    At(grid, i, j) = (lo + hi) / 2;
}

std::vector<float> MapGenerator::CalcPerlinNoiseMap(int size, float scale, float min, float max) {
  std::vector<float> map;
  CalcPerlinNoiseMap(map, size, scale, min, max);
  return map;
}

void MapGenerator::CalcPerlinNoiseMap(std::vector<float>& map, int size, float scale, float min, float max) {
  // Random offsets pick another stretch of the noise for each map.
  const float ox = Random::Range(0.0f, scale * 1024.0f);
  const float oz = Random::Range(0.0f, scale * 1024.0f);
  const size_t n = static_cast<size_t>(std::max(size, 0));
  std::vector<float> xs(n), zs(n);
  for (size_t a = 0; a < n; ++a) {
    // Scale is the map's width in noise units: cell 50 of 100 at scale 5 lies 2.5 in.
    const float f = static_cast<float>(a) / static_cast<float>(size) * scale;
    xs[a] = ox + f;
    zs[a] = oz + f;
  }
  map.resize(n * n);
  Mathf::PerlinNoiseGrid(xs.data(), n, zs.data(), n, map.data());
  for (float& v : map) v = min + (max - min) * v;
}

int MapGenerator::GetRandomHeight(int min, int max) {
  // Between -32 and 32, a draw of 0.5 gives 16.
  const float offset = GetRandom(randomType) * static_cast<float>((max - min) / 2);
  return static_cast<int>(std::nearbyint(offset)) + (min + max) / 2;
}

// The polar method: points outside the unit circle, and the centre, where the logarithm fails, are
// drawn again. Dividing by 3 puts three standard deviations at 1; the clamp cuts the rest.
float MapGenerator::Gaussian(const std::function<float()>& uniform01) {
  float u = 0.0f, s = 0.0f;
  do {
    u = 2.0f * uniform01() - 1.0f;
    const float v = 2.0f * uniform01() - 1.0f;
    s = u * u + v * v;
  } while (s >= 1.0f || s == 0.0f);
  return std::clamp(u * std::sqrt(-2.0f * std::log(s) / s) / 3.0f, -1.0f, 1.0f);
}

float MapGenerator::GetRandom(RandomDistributionType type) {
  switch (type) {
    case RandomDistributionType::Gaussian: return Gaussian([] { return Random::value(); });
    case RandomDistributionType::SquareRoot: {
      // The root favours larger magnitudes, up to about 0.71, whereas the products below gather
      // near 0.
      const float magnitude = std::sqrt(Random::Range(0.0f, 0.5f));
      return Random::value() > 0.5f ? -magnitude : magnitude;
    }
    case RandomDistributionType::TwoRands: {
      const float a = Random::Range(-1.0f, 1.0f);
      return a * Random::value();
    }
    case RandomDistributionType::ThreeRands: {
      const float a = Random::Range(-1.0f, 1.0f);
      const float b = Random::value();
      return a * b * Random::value();
    }
    case RandomDistributionType::Linear:
    default: return Random::Range(-1.0f, 1.0f);
  }
}

}  // namespace City
