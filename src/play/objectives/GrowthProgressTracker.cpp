/*
 * Measures how much of the map is built up and turns that into Pass, Fail or Wait. Reset freezes
 * three thresholds from the coverage of the moment; before that they are zero and Evaluate does
 * nothing. From then on each change of the game state's tile statistics runs Evaluate again, and
 * listeners of result hear the verdict.
 */
#include "play/objectives/GrowthProgressTracker.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "play/state/GameState.h"
#include "world/terrain/WorldBehaviour.h"

int GrowthProgressTracker::TotalTileCount() const {
  // The map is square and tileMapSize is its side, so 64 gives 4096 tiles. Without a world the
  // total is 0, which CoveragePercent turns into a coverage of 0.
  const City::WorldBehaviour* w = World();
  const int n = w ? w->tileMapSize() : 0;
  return n * n;
}

float GrowthProgressTracker::CoveragePercent() const {
  const GameState* state = gameState.Get();
  const int total = TotalTileCount();
  if (!state || total <= 0) return 0.0f;
  // Despite the name this is a fraction from 0 to 1. Both counts are cast first, since an integer
  // division would drop the fraction.
  return static_cast<float>(state->tileStatistics.Value().buildingCompletedTiles) / static_cast<float>(total);
}

void GrowthProgressTracker::Reset() {
  // A reference of 0 never judges: the level then ends by its timer alone.
  ReportBadMultipliers();
  // With the default multipliers a coverage of 0.2 gives a reference of 0.4, a lose line of 0.3
  // and a win line of 0.132. A coverage of 0.6 would double to 1.2 and is capped at 1.
  maxPercentage = std::min(CoveragePercent() * maxPercentageMultiplier, 1.0f);
  losePercentage = losePercentageMultiplier * maxPercentage;
  winPercentage = winPercentageMultiplier * maxPercentage;
  Evaluate();
}

void GrowthProgressTracker::Evaluate() {
  // Returning here leaves result at its earlier value; it is not put back to Wait.
  if (!Initialized()) return;
  const float c = CoveragePercent();
  // Fail is tested first and strictly: coverage exactly on the lose line still waits, while
  // coverage exactly on the win line passes.
  result.SetValue(c > losePercentage ? Result::Fail : c <= winPercentage ? Result::Pass : Result::Wait);
}

void GrowthProgressTracker::OnTileStatistics(TileStatistics) { Evaluate(); }

void GrowthProgressTracker::OnEnable() {
  subscribedTo_ = gameState;
  if (GameState* state = subscribedTo_.Get())
    statisticsToken_ = state->tileStatistics.OnValueChanged.Add(this, &GrowthProgressTracker::OnTileStatistics);
}

void GrowthProgressTracker::OnDisable() {
  if (GameState* state = subscribedTo_.Get()) state->tileStatistics.OnValueChanged.Remove(statisticsToken_);
  subscribedTo_ = nullptr;
  statisticsToken_ = 0;
}

City::WorldBehaviour* GrowthProgressTracker::World() const {
  return world.IsAlive() ? world.Get() : DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

void GrowthProgressTracker::ReportBadMultipliers() const {
  struct Multiplier {
    const char* field;
    float value;
  };
  // The test is written as "not above 0" so that a NaN is reported too. It only logs; Reset goes
  // on with the values as they are.
  for (const Multiplier m : {Multiplier{"maxPercentageMultiplier", maxPercentageMultiplier},
                             Multiplier{"losePercentageMultiplier", losePercentageMultiplier},
                             Multiplier{"winPercentageMultiplier", winPercentageMultiplier}})
    if (!(m.value > 0.0f))
      Log::Error("{0}: GrowthProgressTracker.{1} is {2}; it must be above 0", DataPlace(*this), m.field, m.value);
}

void GrowthProgressTracker::OnValidate() {
  if (!gameState.IsAssigned()) Log::Error("{0}: GrowthProgressTracker.gameState is missing", DataPlace(*this));
  ReportBadMultipliers();
}

void GrowthProgressTracker::DescribeType(Reflect::TypeBuilder<GrowthProgressTracker>& t) {
  t.Base<Component>();
  t.Field("gameState", &GrowthProgressTracker::gameState);
  t.Field("world", &GrowthProgressTracker::world);
  t.Field("maxPercentageMultiplier", &GrowthProgressTracker::maxPercentageMultiplier);
  t.Field("losePercentageMultiplier", &GrowthProgressTracker::losePercentageMultiplier);
  t.Field("winPercentageMultiplier", &GrowthProgressTracker::winPercentageMultiplier);
  t.Field("result", &GrowthProgressTracker::result);
  t.Field("maxPercentage", &GrowthProgressTracker::maxPercentage);
  t.Field("losePercentage", &GrowthProgressTracker::losePercentage);
  t.Field("winPercentage", &GrowthProgressTracker::winPercentage);
}

REGISTER_TYPE(GrowthProgressTracker)
