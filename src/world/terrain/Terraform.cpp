// The terraform queue: every change of the ground after generation, worked
// off first in first out by one routine within a budget per frame.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "engine/io/Log.h"
#include "engine/routine/Routine.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

// --- Entry points ---

void WorldBehaviour::RaiseTerrain(int x, int y, int height, bool discolor) {
  // In a vertex order x holds the row and y the column, the reverse of this method's parameters.
  // The height stays 0 until the vertex is known to exist.
  TerraformOrder order = TerraformOrder::RaiseLower(y, x, 0, false, discolor);
  std::string why;
  // Enqueue checks again, but H below already needs a vertex inside an existing grid.
  if (!OrderInsideGrid(order, why)) {
    Log::Warning("Refused to raise vertex ({0}, {1}): {2}", x, y, why);
    return;
  }
  // Two raises by 1 queued together on a vertex at 3 both aim at 4, so the second changes nothing.
  order.desiredHeight = H(x, y) + height;  // fixed now, whatever is queued before it
  Enqueue(order);
}

// The position is clamped to tiles 2 to N - 4, so a point off the map acts near its edge instead
// of being refused.
void WorldBehaviour::RaiseTerrain(const Vector3& position, int height, bool discolor) {
  RaiseTerrain(GetTileFromWorldPosition(position), height, discolor);
}

void WorldBehaviour::LowerTerrain(int x, int y, int height, bool discolor) {
  TerraformOrder order = TerraformOrder::RaiseLower(y, x, 0, true, discolor);
  std::string why;
  if (!OrderInsideGrid(order, why)) {
    Log::Warning("Refused to lower vertex ({0}, {1}): {2}", x, y, why);
    return;
  }
  // The mask's floor is not applied here but in SetTerrainHeight, when the order is carried out.
  order.desiredHeight = H(x, y) - height;
  Enqueue(order);
}

void WorldBehaviour::LowerTerrain(const Vector3& position, int height, bool discolor) {
  LowerTerrain(GetTileFromWorldPosition(position), height, discolor);
}

// The corners may come in any order and are sorted here, because OrderInsideGrid refuses a
// reversed range. Both ends are vertices and both are levelled.
void WorldBehaviour::LevelTerrain(int xStart, int yStart, int xStop, int yStop, int desiredTerrainHeight,
                                  bool discolor) {
  Enqueue(TerraformOrder::Level(std::min(yStart, yStop), std::min(xStart, xStop), std::max(yStart, yStop),
                                std::max(xStart, xStop), desiredTerrainHeight, discolor));
}

void WorldBehaviour::LevelTerrain(int xStart, int yStart, int xStop, int yStop, bool discolor) {
  TerraformOrder order = TerraformOrder::Level(std::min(yStart, yStop), std::min(xStart, xStop),
                                               std::max(yStart, yStop), std::max(xStart, xStop), 0, discolor);
  std::string why;
  if (!OrderInsideGrid(order, why)) {
    Log::Warning("Refused a terraform order outside the map: {0}", why);
    return;
  }
  // Read at the start corner as passed, before sorting, so swapping the two corners can change the
  // target height.
  order.desiredHeight = H(xStart, yStart);
  Enqueue(order);
}

void WorldBehaviour::BulldozeTile(int x, int y, bool discolor) { Enqueue(TerraformOrder::Bulldoze(x, y, discolor)); }

// The stop tiles are left out when the order is applied: 2 to 5 clears 2, 3 and 4.
void WorldBehaviour::BulldozeArea(int xStart, int yStart, int xStop, int yStop, bool discolor) {
  Enqueue(TerraformOrder::BulldozeArea(std::min(xStart, xStop), std::min(yStart, yStop), std::max(xStart, xStop),
                                       std::max(yStart, yStop), discolor));
}

// Bypasses the queue, so the tiles are marked before it returns. Unlike the queued form it
// includes the stop tiles.
void WorldBehaviour::BulldozeAreaImmediate(int xStart, int yStart, int xStop, int yStop, bool discolor) {
  for (int i = std::min(xStart, xStop); i <= std::max(xStart, xStop); ++i)
    for (int j = std::min(yStart, yStop); j <= std::max(yStart, yStop); ++j) Bulldoze(i, j, discolor);
}

// Only marks the tile for the removal of its trees and, if asked, paints it ash. Tiles outside the
// map and those in row or column 0 are passed over silently, so callers may hand in a coordinate
// minus one without checking.
void WorldBehaviour::Bulldoze(int x, int y, bool discolor) {
  if (x <= 0 || y <= 0) return;
  const int t = tileMapSize();
  if (x >= t || y >= t) return;
  tilesToRemoveTrees.insert(GetTileCoordKey(x, y));
  if (discolor) ModifyTerrainPatch(x, y, 0, 0, 1);
}

// The limits depend on the kind of order. On a grid of 33 vertices, vertices run from 0 to 32 and
// single tiles from 0 to 31.
bool WorldBehaviour::OrderInsideGrid(const TerraformOrder& o, std::string& why) const {
  const int n = N(), t = n - 1;
  if (worldData.heightMap.size() != static_cast<size_t>(n) * n) {
    why = "there is no world yet";
    return false;
  }
  auto outside = [](int lo, int hi, int last) { return lo < 0 || hi > last || lo > hi; };
  switch (o.orderType) {
    case TerraformOrder::OrderType::RaiseLower:
      if (outside(o.x, o.x, n - 1) || outside(o.y, o.y, n - 1)) {
        why = "vertex outside the " + std::to_string(n) + " x " + std::to_string(n) + " grid";
        return false;
      }
      return true;
    case TerraformOrder::OrderType::Level:
      if (outside(o.x, o.xStop, n - 1) || outside(o.y, o.yStop, n - 1)) {
        why = "vertices (" + std::to_string(o.y) + ", " + std::to_string(o.x) + ") to (" + std::to_string(o.yStop) +
              ", " + std::to_string(o.xStop) + ") leave the " + std::to_string(n) + " x " + std::to_string(n) + " grid";
        return false;
      }
      return true;
    case TerraformOrder::OrderType::Bulldoze:
      if (outside(o.x, o.x, t - 1) || outside(o.y, o.y, t - 1)) {
        why = "tile (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ") outside the map";
        return false;
      }
      return true;
    case TerraformOrder::OrderType::BulldozeArea:
      // The end is exclusive, so it may equal the tile count. A range whose start equals its end
      // passes and clears nothing.
      if (outside(o.x, o.xStop, t) || outside(o.y, o.yStop, t)) {
        why = "tiles (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ") to (" + std::to_string(o.xStop) + ", " +
              std::to_string(o.yStop) + ") leave the map";
        return false;
      }
      return true;
  }
  why = "unknown order type " + std::to_string(static_cast<int>(o.orderType));
  return false;
}

// A refusal is only logged; the caller gets no sign of it.
void WorldBehaviour::Enqueue(const TerraformOrder& order) {
  std::string why;
  if (!OrderInsideGrid(order, why)) {
    Log::Warning("Refused a terraform order outside the map: {0}", why);
    return;
  }
  terraformQueue.push_back(order);
}

// --- Applying orders ---

bool WorldBehaviour::SetTerrainHeight(int row, int column, int height, bool isLowering, bool discolor) {
  const int n = N();
  // The outermost vertices are never moved here, so a slope spreading outward stops at the border.
  if (row <= 0 || column <= 0 || row >= n - 1 || column >= n - 1) return false;
  const int current = H(column, row);
  if (current == height) return false;
  // The floor can lift the target above the ground: at height 3 with a mask height of 4, a request
  // for 1 becomes 4, and the next test drops the order.
  if (isLowering && clampToMaskHeight) height = std::max(height, worldData.maskHeight);
  // An order moves ground in its own direction only. A queued raise is dropped if the vertex has
  // meanwhile risen past its target.
  if (isLowering ? !(current > height) : !(current < height)) return false;
  SetH(column, row, height);
  // Neighbours more than one step away get orders of their own, which spread in turn when applied.
  // Raising a vertex to 5 beside one at 3 queues 4 for that one, then 3 for a vertex at 2 beyond
  // it, until the ground is within one step.
  for (int r = std::max(row - 1, 1); r <= std::min(row + 1, n - 1); ++r)
    for (int c = std::max(column - 1, 1); c <= std::min(column + 1, n - 1); ++c) {
      const int v = H(c, r);
      if (v > height + 1)
        terraformQueue.push_back(TerraformOrder::RaiseLower(r, c, height + 1, isLowering, discolor));
      else if (v < height - 1)
        terraformQueue.push_back(TerraformOrder::RaiseLower(r, c, height - 1, isLowering, discolor));
    }
  // A vertex is a corner of four tiles: (5, 7) touches tiles (5, 7), (4, 7), (5, 6) and (4, 6).
  Bulldoze(column, row, discolor);
  Bulldoze(column - 1, row, discolor);
  Bulldoze(column, row - 1, discolor);
  Bulldoze(column - 1, row - 1, discolor);
  return true;
}

void WorldBehaviour::ApplyLevel(const TerraformOrder& o) {
  const int h = o.desiredHeight, t = tileMapSize();
  const bool ash = o.discolorBulldozedTiles;
  for (int r = o.x; r <= o.xStop; ++r)
    for (int c = o.y; c <= o.yStop; ++c) {
      if (H(c, r) == h) continue;
      SetH(c, r, h);
      Bulldoze(c, r, ash);
      // A vertex in the first row or column also touches tiles that begin outside the block, which
      // the loop itself would not name.
      if (r == o.x || c == o.y) {
        Bulldoze(c - 1, r, ash);
        Bulldoze(c, r - 1, ash);
        Bulldoze(c - 1, r - 1, ash);
      }
    }
  // Queues a slope for one vertex around the block. With h = 5 a neighbour at 8 is lowered to 6,
  // one at 2 is raised to 4, and 4 to 6 are left alone.
  auto ring = [&](int r, int c) {
    if (r < 1 || c < 1 || r > t - 1 || c > t - 1) return;
    const int v = H(c, r);
    if (std::abs(v - h) <= 1) return;
    if (v > h)
      terraformQueue.push_back(TerraformOrder::RaiseLower(r, c, h + 1, true, ash));
    else
      terraformQueue.push_back(TerraformOrder::RaiseLower(r, c, h - 1, false, ash));
  };
  // The two loops share the ring's corners, so a corner may be queued twice; the second order then
  // finds nothing left to change.
  for (int r = o.x - 1; r <= o.xStop + 1; ++r) {
    ring(r, o.y - 1);
    ring(r, o.yStop + 1);
  }
  for (int c = o.y - 1; c <= o.yStop + 1; ++c) {
    ring(o.x - 1, c);
    ring(o.xStop + 1, c);
  }
  isHeightMapDirty_ = true;
  terrainAffected_ = true;
}

void WorldBehaviour::ApplyOrder(const TerraformOrder& o) {
  // Orders pushed straight into the queue skip the check at the entry points.
  std::string why;
  if (!OrderInsideGrid(o, why)) {
    Log::Warning("Dropped a terraform order outside the map: {0}", why);
    return;
  }
  switch (o.orderType) {
    case TerraformOrder::OrderType::RaiseLower:
      if (SetTerrainHeight(o.x, o.y, o.desiredHeight, o.isLowering, o.discolorBulldozedTiles))
        isHeightMapDirty_ = terrainAffected_ = true;
      return;
    case TerraformOrder::OrderType::Level: ApplyLevel(o); return;
    case TerraformOrder::OrderType::Bulldoze: Bulldoze(o.x, o.y, o.discolorBulldozedTiles); return;
    case TerraformOrder::OrderType::BulldozeArea:
      for (int i = o.x; i < o.xStop; ++i)
        for (int j = o.y; j < o.yStop; ++j) Bulldoze(i, j, o.discolorBulldozedTiles);
      return;
  }
}

// The queue must not be empty. The order is copied and removed first, because applying it may push
// to the same queue, and so that a failing order is not tried again.
void WorldBehaviour::ApplyNextOrder() {
  const TerraformOrder order = terraformQueue.front();
  terraformQueue.pop_front();
  try {
    ApplyOrder(order);
  } catch (const std::exception& e) {
    Log::Error("{0}: a terraform order failed: {1}", name(), e.what());
  }
}

// Works the whole queue off at once, without the frame budget and including the follow-up orders
// it creates. Listeners hear of it once, or not at all if the queue was empty.
void WorldBehaviour::ApplyTerraformOrders() {
  if (terraformQueue.empty()) return;
  while (!terraformQueue.empty()) ApplyNextOrder();
  FinishBatch();
  // The routine's batch is over: it starts afresh at its next order.
  terrainAffected_ = false;
  handledThisIteration_ = 0;
}

// --- The routine ---

double WorldBehaviour::TerraformNow() const {
  // A clock set here must count in milliseconds, the unit of the budget.
  if (terraformClock_) return terraformClock_();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void WorldBehaviour::RaiseWorldWasEdited() {
  // A failing listener must not end the routine: the forest waits on the queue.
  try {
    OnWorldWasEdited(terrainAffected_);
  } catch (const std::exception& e) {
    Log::Error("{0}: a listener of OnWorldWasEdited failed: {1}", name(), e.what());
  }
}

// Heights go to the terrain before the event, so listeners meet the new ground. A batch that only
// bulldozed pushes no heights but still raises the event.
void WorldBehaviour::FinishBatch() {
  if (isHeightMapDirty_) {
    PushHeights();
    isHeightMapDirty_ = false;
  }
  RaiseWorldWasEdited();
}

Routine WorldBehaviour::TerraformSequence() {
  terrainAffected_ = false;
  handledThisIteration_ = 0;
  isHeightMapDirty_ = false;
  double started = TerraformNow();
  for (;;) {
    if (terraformQueue.empty()) {
      // Without this test each idle poll would raise the event.
      if (handledThisIteration_ > 0) FinishBatch();
      co_await WaitForSeconds(0.1f);
      started = TerraformNow();
      terrainAffected_ = false;
      handledThisIteration_ = 0;
      isHeightMapDirty_ = false;
      continue;
    }
    ApplyNextOrder();
    ++handledThisIteration_;
    // Tested after an order is done, so each turn makes progress even if a single order exceeds
    // the budget.
    if (TerraformNow() - started < TerraformBudgetMilliseconds) continue;
    Log::Info("Had only time to terraform " + std::to_string(handledThisIteration_) + " then had to yield.");
    // Only the count is reset; terrainAffected_ stays set until the queue runs empty, so later
    // batches of the same run still report changed ground.
    handledThisIteration_ = 0;
    FinishBatch();
    co_await NextFrame();
    // The time spent waiting for the frame must not count against the new budget.
    started = TerraformNow();
  }
}

}  // namespace City
