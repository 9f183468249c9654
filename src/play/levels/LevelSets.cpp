/*
 * Looks up authored values by story level and turns them into rounded counts or random draws
 * between two levels.
 */
#include "play/levels/LevelSets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "foundation/util/Helpers.h"

int RoundHalfToEven(float value) {
  const double r = std::floor(static_cast<double>(value));
  const double diff = static_cast<double>(value) - r;
  if (diff > 0.5) return static_cast<int>(r) + 1;
  if (diff < 0.5) return static_cast<int>(r);
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  const int down = static_cast<int>(r);
  return down % 2 == 0 ? down : down + 1;
}

float Set::Get(int level) const {
  switch (level) {
    case 2: return val1;
    case 3: return val2;
    case 4: return val3;
    case 5: return val4;
    default: return val0;
  }
}

int Set::GetInt(int level) const { return RoundHalfToEven(Get(level)); }

float Set::Evaluate(int level, int city) const {
  const float hi = Get(level);
  // Level 4 spans val1 to val3; at level 1 both ends are val0, so nothing varies.
  const float lo = Get(std::max(level - 2, 0));
  // The clamp keeps outlying draws between the two ends.
  const float t = std::clamp(Helpers::GaussianRandom(static_cast<float>(city - 1) / 11.0f, 1.0f / 6.0f), 0.0f, 1.0f);
  return lo + (hi - lo) * t;
}

bool BoolSet::Get(int level) const {
  switch (level) {
    case 1: return val1;
    case 2: return val2;
    case 3: return val3;
    case 4: return val4;
    default: return val0;
  }
}
