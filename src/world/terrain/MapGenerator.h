#pragma once
// The height and noise generators of a new world. Every draw comes from the
// engine's shared random generator, in the order the steps below make them.
// Grids are square and flat: element [i, j] of a height grid sits at
// i * size + j, element [a, b] of a noise map at a + b * size (so a noise
// map of tiles is indexed by tile key).
#include <functional>
#include <vector>

#include "world/records/RandomDistributionType.h"

namespace City {

class MapGenerator {
 public:
  // Set by DiamondSquare for its steps.
  static inline int heightMapSize = 0;
  static inline float hillyness = 0.0f;
  static inline RandomDistributionType randomType = RandomDistributionType::Linear;

  static std::vector<int> DiamondSquare(int heightMapSize, RandomDistributionType randomType, float hillyness);
  // The same into a grid kept from before (a world made again reuses its room).
  static void DiamondSquare(std::vector<int>& grid, int heightMapSize, RandomDistributionType randomType,
                            float hillyness);
  static void DiamondStep(std::vector<int>& grid, int h, int i, int j);
  static void SquareStep(std::vector<int>& grid, int h, int i, int j);
  static std::vector<float> CalcPerlinNoiseMap(int size, float scale, float min, float max);
  static void CalcPerlinNoiseMap(std::vector<float>& map, int size, float scale, float min, float max);
  static int GetRandomHeight(int min, int max);
  // In -1..1.
  static float GetRandom(RandomDistributionType type);
  // The Gaussian draw on a given source of uniform 0..1 values. A pair at
  // the very centre has no direction, so it is drawn again like one outside
  // the circle.
  static float Gaussian(const std::function<float()>& uniform01);
};

}  // namespace City
