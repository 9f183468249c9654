/*
 * Cuts the buildable tiles of the map into plots and feeds them to construction, at once or over
 * time. GenerateCity weighs the blocks, settles the core, then cuts each block up with
 * BiggestSubset and TrySubdivide; a plot is built or handed to Enqueue. GrowCitySequence draws
 * from that schedule through TryBuild, and ReclaimLandSequence adds to it after a building is
 * removed. Layout comes before growth: Enqueue weighs plots by the core, and StartGrowing sets the
 * flag without which neither growth nor reclaiming starts.
 */
#include "world/generation/CityGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/CollectionExtensions.h"
#include "world/buildings/BuildingConstructionView.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

// The corners are inclusive, so the differences are lengths less one. {0, 0, 0, 2} gives 0 < 2 and
// faces East; a square counts as not longer along y and faces North unless turned.
Direction CityGenerator::PlotDirection(const Rectangle& r, bool turn) {
  const bool alongY = (r[2] - r[0]) < (r[3] - r[1]);
  return alongY != turn ? Direction::East : Direction::North;
}

void CityGenerator::Awake() { Subscribe(); }

void CityGenerator::OnDestroy() {
  // The manager actually subscribed to is kept in the state, since buildingManager can be assigned
  // another one in the meantime.
  if (BuildingManager* m = state_->subscribedManager.Get())
    m->OnBuildingRemoved.Remove(this, &CityGenerator::OnBuildingRemoved);
  growCity.OnValueChanged.Remove(this, &CityGenerator::ApplyGrowCity);
}

// Can be called repeatedly: each handler is added only when it is not yet in place. GenerateCity
// and StartGrowing call it too, so a manager assigned after Awake is still picked up.
void CityGenerator::Subscribe() {
  if (!growCity.OnValueChanged.Contains(this, &CityGenerator::ApplyGrowCity))
    growCity.OnValueChanged.Add(this, &CityGenerator::ApplyGrowCity);
  BuildingManager* m = buildingManager.Get();
  if (m && state_->subscribedManager.Get() != m) {
    m->OnBuildingRemoved.Add(this, &CityGenerator::OnBuildingRemoved);
    state_->subscribedManager = m;
  }
}

// Without a world the size is 0.
int CityGenerator::T() const {
  const WorldBehaviour* w = world.Get();
  return w ? w->tileMapSize() : 0;
}

// --- Layout ---

int CityGenerator::BiggestSubset(const Grid& grid, Rectangle& rectangle) {
  // Works row by row: each column is a bar of true cells ending at row r, and the widest span at a
  // bar's full height gives a candidate. If only cell (0, 0) of a 3 x 3 grid is false, the bars at
  // r = 2 are 2, 3 and 3; column 0 spans all three columns for area 6 and the rectangle {1, 0, 2,
  // 2}. Every row must be as long as the first.
  rectangle = {0, 0, 0, 0};
  const int rows = static_cast<int>(grid.size());
  const int cols = rows > 0 ? static_cast<int>(grid[0].size()) : 0;
  if (rows == 0 || cols == 0) return -1;
  // A city's blocks are a few tiles wide and asked about once per plot: their
  // rows fit on the stack.
  constexpr int kLocal = 16;
  int local[4 * kLocal];
  std::vector<int> heap;
  // One buffer of four times cols holds the four arrays one behind the other; the heap replaces it
  // above 16 columns.
  int* lastFalse = local;
  if (cols > kLocal) {
    heap.resize(static_cast<size_t>(4) * static_cast<size_t>(cols));
    lastFalse = heap.data();
  }
  int* left = lastFalse + cols;
  int* right = left + cols;
  int* stack = right + cols;
  // Row -1 stands for a false cell just above the grid, so a column true from the top down to row
  // r has height r + 1.
  std::fill_n(lastFalse, cols, -1);
  int best = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c)
      if (!grid[static_cast<size_t>(r)][static_cast<size_t>(c)]) lastFalse[c] = r;
    auto bar = [&](int c) { return r - lastFalse[c]; };
    int top = 0;
    // The stack keeps the columns whose bars are still lower than those to come. Equal bars are
    // popped as well, so left ends up at the nearest strictly lower bar, or -1 at the edge; the
    // second sweep finds right the same way, with cols at the edge.
    for (int c = 0; c < cols; ++c) {
      while (top > 0 && bar(stack[top - 1]) >= bar(c)) --top;
      left[c] = top == 0 ? -1 : stack[top - 1];
      stack[top++] = c;
    }
    top = 0;
    for (int c = cols - 1; c >= 0; --c) {
      while (top > 0 && bar(stack[top - 1]) >= bar(c)) --top;
      right[c] = top == 0 ? cols : stack[top - 1];
      stack[top++] = c;
    }
    for (int c = 0; c < cols; ++c) {
      const int height = bar(c);
      const int width = right[c] - left[c] - 1;
      const int area = width * height;
      // The strict comparison keeps the first of equal areas, and a height of 0 can never win.
      if (area > best) {
        best = area;
        rectangle = {lastFalse[c] + 1, left[c] + 1, r, right[c] - 1};
      }
    }
  }
  return best;
}

// The chance of a split is size / 10: 0.2 for 2 tiles, 0.9 for 9. forceSplit skips that draw, but
// a size without a case below stays whole even then.
bool CityGenerator::TrySubdivide(int size, int& newSize, bool& isTurned, bool forceSplit) {
  newSize = size;
  isTurned = false;
  if (size < 2) return false;
  if (!forceSplit && !(Random::value() < 1.0f - static_cast<float>(10 - size) / 10.0f)) return false;
  switch (size) {
    case 2: newSize = 1; break;
    case 3:
      newSize = Random::Range(1, 3);
      // Returns unturned, because a piece of 2 fits a strip of 3 only along its length. The piece
      // of 3 from an area of 6 is the same: it does not fit across the side of 2.
      if (newSize == 2) return true;
      break;
    case 4: newSize = Random::Range(1, 3); break;
    case 6:
      newSize = Random::Range(1, 5);
      if (newSize == 3) return true;
      break;
    case 9: {
      static constexpr int kPieces[] = {1, 2, 3, 4, 6};
      // The upper bound of the integer Range is exclusive, so 0 to 4 covers the five pieces.
      newSize = kPieces[Random::Range(0, 5)];
      break;
    }
    default: return false;
  }
  isTurned = Random::value() < 0.5f;
  return newSize < size;
}

// The result is a base u plus a random share v, and never less than minBuildingHeight.
int CityGenerator::PlotHeight(float d, int bx, int by, const std::vector<std::vector<int>>* weights) const {
  int u = minBuildingHeight;
  int v = Random::Range(0, buildingHeightVariance + 1);
  if (scaleByLocation) {
    // c is 1 at the core and reaches 0 at half the map's diagonal. For T() = 60 that is about 42.4
    // tiles, so d = 21.2 gives c = 0.5: u is 5, and with a variance of 5, v is drawn from 0 to 2.
    // This draw replaces the one above, which still advances the random sequence.
    const float c = Mathf::Clamp01(1.0f - d / (static_cast<float>(T()) * 0.5f * 1.4142135f));
    v = Random::Range(0, std::max(1, static_cast<int>(c * static_cast<float>(buildingHeightVariance))) + 1);
    u = std::max(minBuildingHeight, static_cast<int>(c * 10.0f));
  }
  if (weights && scaleByLoneliness) {
    const int last = T() / BlockSize;
    int n = 0, s = 0;
    for (int i = bx / BlockSize - 1; i <= bx / BlockSize + 1; ++i)
      for (int j = by / BlockSize - 1; j <= by / BlockSize + 1; ++j)
        if (i >= 0 && i <= last && j >= 0 && j <= last) {
          ++n;
          s += (*weights)[static_cast<size_t>(i)][static_cast<size_t>(j)];
        }
    // The average count of the block and its neighbours inside the map, divided by 9, plus 0.5.
    // Counts of 9 all round give 1.5 and raise u from 5 to 7; counts of 0 give 0.5 and lower it to
    // 2. Cells the weighing did not visit hold 0 and still count in n.
    const float f = n > 0 ? static_cast<float>(s) / (9.0f * static_cast<float>(n)) + 0.5f : 0.5f;
    u = std::max(minBuildingHeight, static_cast<int>(f * static_cast<float>(u)));
    v = std::max(0, static_cast<int>(f * static_cast<float>(v)));
  }
  return std::max(minBuildingHeight, u + v);
}

void CityGenerator::GenerateCity(Vector2 overrideCore, bool fill) {
  Subscribe();
  // Cleared before the checks, so a failed call leaves an empty schedule rather than the plots of
  // the previous layout.
  state_->schedule.clear();
  BuildingManager* manager = buildingManager.Get();
  if (!world.Get() || !manager) {
    Log::Error("{0}: CityGenerator.world or buildingManager is not set: no city is generated", name());
    return;
  }
  if (maxBuildingType < 0 || maxBuildingType >= static_cast<int>(manager->buildingTypes.size())) {
    Log::Error("{0}: CityGenerator.maxBuildingType {1} is not one of the {2} building types", name(), maxBuildingType,
               manager->buildingTypes.size());
    return;
  }
  const SimpleBuildingType& largest = manager->buildingTypes[static_cast<size_t>(maxBuildingType)];
  const int t = T();
  // One cell more than t / BlockSize, because PlotHeight looks up indices up to and including that
  // quotient.
  const int cells = t / BlockSize + 1;
  std::vector<std::vector<int>> weights(static_cast<size_t>(cells), std::vector<int>(static_cast<size_t>(cells), 0));
  std::vector<WeightedValue<Vector2>> candidates;
  Grid grid;
  // Each block's verdicts with the trees ignored, as the weighing finds them
  // (column by column): the layout asks the same again, and between the two
  // only the buildings it makes change the answer.
  const WorldBehaviour& wb = *world.Get();
  std::vector<char> verdicts;
  size_t columns = 0, rows = 0;

  for (int bx = margin; bx < t - 2 * margin; bx += BlockSize)
    for (int by = margin; by < t - 2 * margin; by += BlockSize) {
      manager->IsBuildingPositionAllowed(bx, by, Direction::North, largest, grid, true);
      // The layout pass reuses this shape for every block, so the grid must come out the same size
      // each time.
      columns = grid.size();
      rows = columns > 0 ? grid[0].size() : 0;
      // Forest counts as not allowed here.
      int count = 0;
      for (size_t i = 0; i < columns; ++i)
        for (size_t j = 0; j < rows; ++j) {
          const bool ok = grid[i][j];
          verdicts.push_back(ok);
          // Forest lowers the weight, but the verdict stays true: the trees make a block count as
          // less buildable without keeping plots off it.
          if (ok && !wb.DoesTileHaveForest(bx + static_cast<int>(i), by + static_cast<int>(j))) ++count;
        }
      weights[static_cast<size_t>(bx / BlockSize)][static_cast<size_t>(by / BlockSize)] = count;
      // Each block with at least one free, unforested tile enters with the same weight, so the
      // core is equally likely to land in any of them.
      if (count > 0 && randomizeCoreLocation)
        CollectionExtensions::Add(candidates, 1.0f,
                                  Vector2(static_cast<float>(bx) + 1.5f, static_cast<float>(by) + 1.5f));
    }

  // A zero vector means that no core is given. The map's centre is then the fallback, used when
  // the core is not randomized or no block qualified.
  if (overrideCore.sqrMagnitude() < 1e-10f) {
    core = Vector2(static_cast<float>(t) * 0.5f, static_cast<float>(t) * 0.5f);
    if (randomizeCoreLocation && !candidates.empty()) core = CollectionExtensions::GetRandom(candidates);
  } else {
    core = overrideCore;
  }

  // Walks the verdicts in the order they were pushed. Both passes need identical loops over
  // blocks, columns and rows; a change to only one would pair tiles with the wrong verdicts.
  const char* verdict = verdicts.data();
  for (int bx = margin; bx < t - 2 * margin; bx += BlockSize)
    for (int by = margin; by < t - 2 * margin; by += BlockSize) {
      grid.resize(columns);
      for (size_t i = 0; i < columns; ++i) {
        std::vector<bool>& column = grid[i];
        column.assign(rows, false);
        for (size_t j = 0; j < rows; ++j, ++verdict)
          if (*verdict && !manager->DoesTileHaveBuilding(bx + static_cast<int>(i), by + static_cast<int>(j)))
            column[j] = true;
      }
      Rectangle r;
      int f = BiggestSubset(grid, r);
      // Each round places one plot in the corner of the largest free rectangle and searches what
      // is left. If a free 3 x 3 block first gets a 2 x 2 building and no later split happens, the
      // rest gives a strip of 3 and then one of 2. A break gives up the remainder of this block
      // only.
      while (f > 0) {
        bool turn = false;
        int split = f;
        bool turned = false;
        if (subdivideBlocks && TrySubdivide(f, split, turned, false)) {
          f = split;
          turn = turned;
        }
        auto entry = mapSizeToIndex.find(f);
        if (entry == mapSizeToIndex.end()) {
          Log::Error("no index for size {0}", f);
          break;
        }
        const int index = entry->second;
        if (index < 0 || index >= static_cast<int>(manager->buildingTypes.size())) {
          Log::Error("no index for size {0}", f);
          break;
        }
        const SimpleBuildingType& type = manager->buildingTypes[static_cast<size_t>(index)];
        const int px = bx + r[0], py = by + r[1];
        const Direction direction = PlotDirection(r, turn);
        if (!manager->IsBuildingPositionAllowed(px, py, direction, type, true)) {
          Log::Error("could not build in the given plot");
          break;
        }
        // Measured from the block's centre, so all plots of a block share one distance for height
        // and radius; Enqueue measures again from the plot's own tile.
        const float d = Vector2::Distance(Vector2(static_cast<float>(bx) + 1.5f, static_cast<float>(by) + 1.5f), core);
        const int h = PlotHeight(d, bx, by, &weights);
        const bool inRadius = !restrictToRadiusFromCore || d < radiusFromCore;
        // With fill false, as when loading, every plot goes to the schedule. The density draw
        // happens only for a plot that could be built now.
        if (fill && inRadius && Random::value() < density)
          manager->ConstructBuildingInTile(px, py, index, direction, h, BuildingConstructionState::Complete, true,
                                           false);
        else
          Enqueue(ScheduledBuilding{px, py, index, direction, h});
        const Vector2Int size = BuildingManager::Footprint(type, direction);
        // Marks the footprint as taken in the local grid. This is needed for scheduled plots too,
        // as no building stands there yet to block the next search.
        for (int x = r[0]; x < r[0] + size.x && x < static_cast<int>(grid.size()); ++x)
          for (int y = r[1]; y < r[1] + size.y && y < static_cast<int>(grid[static_cast<size_t>(x)].size()); ++y)
            grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = false;
        f = BiggestSubset(grid, r);
      }
    }

  Log::Info("City generated with {0} buildings", manager->BuildingCount());
  // Raised after the last block, for loaded layouts too; the early returns above skip it.
  OnCityGenerated.Invoke();
}

// --- Persistence ---

void CityGenerator::Save(int city, int level) const { SaveState::Save(GetCityGenerationData(), city, level); }

void CityGenerator::Load(int city, int level) {
  CityGenerationData data;
  // A failed read returns before the layout starts, so the present core and schedule stay as they
  // are.
  if (!SaveState::TryLoad(data, city, level)) {
    Log::Error("Failed to load city generation data");
    return;
  }
  Load(data);
}

void CityGenerator::Delete(int city, int level) { SaveState::Delete<CityGenerationData>(city, level); }

// --- Growth ---

void CityGenerator::Enqueue(const ScheduledBuilding& building) {
  const float d = Vector2::Distance(Vector2(static_cast<float>(building.x), static_cast<float>(building.y)), core);
  // A plot 4 tiles from the core weighs 0.25; anything within 1 tile weighs 1, which also avoids
  // dividing by zero on the core itself.
  const float weight = d > 0.0f ? std::min(1.0f, 1.0f / d) : 1.0f;
  CollectionExtensions::Add(state_->schedule, weight, building);
}

void CityGenerator::StartGrowing() {
  Subscribe();
  // Must be set before the call below, since ApplyGrowCity starts nothing while it is false.
  state_->initialized = true;
  ApplyGrowCity(growCity.Value());
}

void CityGenerator::StopGrowing() {
  // Also ends the reclaim routines still waiting, so their land is not scheduled. With the flag
  // cleared, OnBuildingRemoved ignores removals, which lets a restart clear the buildings without
  // starting new ones. The schedule itself is kept.
  StopAllRoutines();
  state_->growth = RoutineHandle{};
  state_->initialized = false;
}

void CityGenerator::ApplyGrowCity(bool value) {
  // The running loop is stopped first, so that switching on twice does not leave two loops drawing
  // from the schedule.
  if (state_->growth.IsValid()) StopRoutine(state_->growth);
  state_->growth = RoutineHandle{};
  if (!state_->initialized) return;
  if (value) {
    state_->growth = StartRoutine(GrowCitySequence());
    for (BuildingConstructionView* view : FindObjectsOfType<BuildingConstructionView>()) view->SetEnabled(true);
  } else {
    for (BuildingConstructionView* view : FindObjectsOfType<BuildingConstructionView>()) view->SetEnabled(false);
    for (Truck* truck : FindObjectsOfType<Truck>()) truck->Dismiss();
  }
}

Routine CityGenerator::GrowCitySequence() {
  co_await WaitForSeconds(initialCityGrowthBuildTime);
  currentCityGrowthBuildTime = initialCityGrowthBuildTime;
  // Taken after the first wait; it is the reference for catching up below.
  const int startingLength = ScheduledBuildingCount();
  while (growCity.Value()) {
    co_await WaitForSeconds(currentCityGrowthBuildTime);
    // Land may be reclaimed later, so an empty schedule waits another interval instead of ending
    // the loop.
    if (state_->schedule.empty()) continue;
    // Computed from the initial interval each time, so neither the decay nor the modifier below
    // accumulates. With 5 seconds and a factor of 0.996, 100 seconds into the level give about
    // 3.35 seconds; catching up cuts that to about 0.84. The new value applies from the next wait.
    currentCityGrowthBuildTime =
        std::max(0.0f, initialCityGrowthBuildTime * std::pow(cityGrowthFactor, Time::timeSinceLevelLoad()));
    if (maintainMinimumCitySize && ScheduledBuildingCount() > startingLength)
      currentCityGrowthBuildTime *= catchupGrowthModifier;
    TryBuild();
  }
}

// True means that a plot was accepted, though its building may still be waiting for the road. On
// failure value stays empty.
bool CityGenerator::TryBuild(std::optional<ScheduledBuilding>& value) {
  value.reset();
  BuildingManager* manager = buildingManager.Get();
  if (state_->schedule.empty() || !manager) return false;
  const ScheduledBuilding plot = CollectionExtensions::GetRandom(state_->schedule, true);
  if (plot.buildingIndex < 0 || plot.buildingIndex >= static_cast<int>(manager->buildingTypes.size())) return false;
  const SimpleBuildingType& type = manager->buildingTypes[static_cast<size_t>(plot.buildingIndex)];
  // The plot may have been taken since it was scheduled. It is not queued again here.
  if (!manager->IsBuildingPositionAllowed(plot.x, plot.y, plot.direction, type, true)) return false;
  value = plot;
  RoadManager* roads = roadManager.Get();
  // The road may be ready only after this component is gone; the handle then yields null, where a
  // captured this would dangle.
  Handle<CityGenerator> self = this;
  const bool requested = roads && roads->RequestRoad(plot, [self](const ScheduledBuilding& ready) {
    if (CityGenerator* g = self.Get()) g->ConstructionSiteReadyCallback(ready);
  });
  // A declined road request builds at once, with an outline of road.
  if (!requested) BuildScheduledBuilding(plot, true);
  return true;
}

// Reached from the road callback without a forced outline, or straight from TryBuild with one.
// Roads are told only about a building that was really constructed.
void CityGenerator::BuildScheduledBuilding(const ScheduledBuilding& value, bool forceOutline) {
  BuildingManager* manager = buildingManager.Get();
  if (!manager) return;
  SimpleBuildingBehaviour* building =
      manager->ConstructBuildingInTile(value.x, value.y, value.buildingIndex, value.direction, value.height,
                                       BuildingConstructionState::UnderConstruction, true, true);
  if (building)
    if (RoadManager* roads = roadManager.Get()) roads->AddBuilding(*building, forceOutline);
}

void CityGenerator::OnBuildingRemoved(SimpleBuildingBehaviour* building) {
  if (!building || !state_->initialized || building->isSceneBuilding) return;
  // Position and size are passed as plain numbers, because the routine resumes after a wait, when
  // the building may no longer exist.
  StartRoutine(
      ReclaimLandSequence(building->instanceData.x, building->instanceData.y, building->width, building->length));
}

Routine CityGenerator::ReclaimLandSequence(int x, int y, int width, int length) {
  co_await WaitForSeconds(reclaimLandWaitTime);
  // Fetched after the wait, as the manager may have gone in the meantime.
  BuildingManager* manager = buildingManager.Get();
  if (!manager) co_return;
  Grid grid;
  manager->IsBuildingPositionAllowed(x, y, width, length, grid, Direction::North, true, nullptr);
  Rectangle r;
  int f = BiggestSubset(grid, r);
  while (f > 0) {
    bool turn = false;
    int split = f;
    bool turned = false;
    // An area with no building type of its own is forced to split, without the random refusal. If
    // it still matches no type, the routine ends with the warning below.
    if (subdivideBlocks && TrySubdivide(f, split, turned, !mapSizeToIndex.contains(f))) {
      f = split;
      turn = turned;
    }
    auto entry = mapSizeToIndex.find(f);
    if (entry == mapSizeToIndex.end() || entry->second < 0 ||
        entry->second >= static_cast<int>(manager->buildingTypes.size())) {
      Log::Warning("unusable plot size {0} passed, ignoring", f);
      co_return;
    }
    const int index = entry->second;
    const SimpleBuildingType& type = manager->buildingTypes[static_cast<size_t>(index)];
    const int px = x + r[0], py = y + r[1];
    const Direction direction = PlotDirection(r, turn);
    if (!manager->IsBuildingPositionAllowed(px, py, direction, type, true)) {
      Log::Error("could not build in the given plot");
      co_return;
    }
    const float d = Vector2::Distance(Vector2(static_cast<float>(x) + 1.5f, static_cast<float>(y) + 1.5f), core);
    // Reclaimed plots are always scheduled, never built at once. Without the weighing grid only
    // the distance from the core shapes their height.
    Enqueue(ScheduledBuilding{px, py, index, direction, PlotHeight(d, x, y, nullptr)});
    const Vector2Int size = BuildingManager::Footprint(type, direction);
    const int xs = static_cast<int>(grid.size());
    for (int xx = r[0]; xx < r[0] + size.x; ++xx)
      for (int yy = r[1]; yy < r[1] + size.y; ++yy) {
        const int ys = xx >= 0 && xx < xs ? static_cast<int>(grid[static_cast<size_t>(xx)].size()) : 0;
        // Cells outside the freed area are logged and skipped, so a footprint larger than the grid
        // cannot write past its end.
        if (xx < 0 || xx >= xs || yy < 0 || yy >= ys) {
          Log::Error("xx {0} overflowed {1} or yy {2} overflowed {3}", xx, xs, yy, ys);
          continue;
        }
        grid[static_cast<size_t>(xx)][static_cast<size_t>(yy)] = false;
      }
    f = BiggestSubset(grid, r);
  }
}

// --- Description ---

void CityGenerator::DescribeType(Reflect::TypeBuilder<CityGenerator>& t) {
  t.Base<Component>();
  t.FullName("City.CityGenerator");
  // Covers the authored members only. The core is not among them; it is saved through
  // CityGenerationData.
  t.Field("world", &CityGenerator::world);
  t.Field("buildingManager", &CityGenerator::buildingManager);
  t.Field("roadManager", &CityGenerator::roadManager);
  t.Field("subdivideBlocks", &CityGenerator::subdivideBlocks);
  t.Field("maxBuildingType", &CityGenerator::maxBuildingType);
  t.Field("minBuildingHeight", &CityGenerator::minBuildingHeight);
  t.Field("buildingHeightVariance", &CityGenerator::buildingHeightVariance);
  t.Field("margin", &CityGenerator::margin);
  t.Field("randomizeCoreLocation", &CityGenerator::randomizeCoreLocation);
  t.Field("restrictToRadiusFromCore", &CityGenerator::restrictToRadiusFromCore);
  t.Field("radiusFromCore", &CityGenerator::radiusFromCore);
  t.Field("scaleByLocation", &CityGenerator::scaleByLocation);
  t.Field("scaleByLoneliness", &CityGenerator::scaleByLoneliness);
  t.Field("density", &CityGenerator::density);
  t.Field("growCity", &CityGenerator::growCity);
  t.Field("initialCityGrowthBuildTime", &CityGenerator::initialCityGrowthBuildTime);
  t.Field("cityGrowthFactor", &CityGenerator::cityGrowthFactor);
  t.Field("maintainMinimumCitySize", &CityGenerator::maintainMinimumCitySize);
  t.Field("catchupGrowthModifier", &CityGenerator::catchupGrowthModifier);
  t.Field("reclaimLandWaitTime", &CityGenerator::reclaimLandWaitTime);
}

}  // namespace City

REGISTER_TYPE(City::CityGenerator)

REFLECT_INSTANTIATE(City::CityGenerator)
