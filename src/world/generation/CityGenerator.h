#pragma once
// Lays a city out over the generated terrain and lets it grow in play. The
// map is cut into blocks of 3 x 3 tiles; each block's largest free
// rectangle is found, perhaps split at random, and filled with the building
// type of that footprint area. Heights fall off with the distance from the
// core and rise where the surroundings are densely buildable. Every plot is
// built at once or put on a schedule weighted towards the core; growth
// takes plots from it at an interval that shrinks as the level runs, asks
// the road network for an access road and then places a construction site.
// Land freed by a destroyed city building goes back on the schedule.
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/util/WeightedValue.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/roads/IConstructionQueue.h"
#include "engine/reflect/ReflectExtern.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class RoadManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;

class CityGenerator : public Component, public IConstructionQueue {
 public:
  static constexpr int BlockSize = 3;
  using Grid = std::vector<std::vector<bool>>;
  // (first-index min, second-index min, first-index max, second-index max).
  using Rectangle = std::array<int, 4>;

  // --- Authored ---
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<RoadManager> roadManager;
  bool subdivideBlocks = true;
  int maxBuildingType = 5;
  int minBuildingHeight = 1;
  int buildingHeightVariance = 5;
  int margin = 1;
  bool randomizeCoreLocation = true;
  bool restrictToRadiusFromCore = false;
  float radiusFromCore = 8.0f;
  bool scaleByLocation = true;
  bool scaleByLoneliness = true;
  float density = 1.0f;
  Bool growCity{false};
  float initialCityGrowthBuildTime = 5.0f;
  float cityGrowthFactor = 0.996f;
  bool maintainMinimumCitySize = false;
  float catchupGrowthModifier = 0.25f;
  float reclaimLandWaitTime = 10.0f;

  // --- State ---
  Vector2 core;
  float currentCityGrowthBuildTime = 0.0f;
  Event<> OnCityGenerated;
  std::map<int, int> mapSizeToIndex{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {9, 5}};

  // --- Layout ---
  void GenerateCity(Vector2 overrideCore, bool fill);
  // The largest all-true rectangle (the first of equal ones in scan order);
  // its area, 0 without a true cell, -1 for an empty grid.
  static int BiggestSubset(const Grid& grid, Rectangle& rectangle);
  // Maybe splits a free area into a smaller building's; true when newSize <
  // size.
  static bool TrySubdivide(int size, int& newSize, bool& isTurned, bool forceSplit);
  // East when the rectangle is longer along y, else North; exchanged on a
  // turn.
  static Direction PlotDirection(const Rectangle& rectangle, bool turn);
  // Height of a plot d from the core (draws in order); with the weighing
  // grid, the loneliness around block (bx, by) scales it too.
  int PlotHeight(float d, int bx, int by, const std::vector<std::vector<int>>* weights) const;

  // --- Persistence ("{city}_CityGenerationData", "..._{level}") ---
  CityGenerationData GetCityGenerationData() const { return CityGenerationData(core); }
  void Save(int city, int level) const;
  void Load(int city, int level);
  // Schedules every free plot around the saved core; the buildings must
  // already stand.
  void Load(const CityGenerationData& data) { GenerateCity(data.core, false); }
  static void Delete(int city, int level);

  // --- Growth ---
  void StartGrowing();
  void StopGrowing();
  bool initialized() const { return state_->initialized; }
  // One growth step: the drawn plot in `value`, none when nothing was
  // built.
  bool TryBuild(std::optional<ScheduledBuilding>& value);
  bool TryBuild() {
    std::optional<ScheduledBuilding> ignored;
    return TryBuild(ignored);
  }
  void Enqueue(const ScheduledBuilding& building) override;
  int Margin() const override { return margin; }
  int ScheduledBuildingCount() const { return static_cast<int>(state_->schedule.size()); }
  const std::vector<WeightedValue<ScheduledBuilding>>& ScheduledBuildings() const { return state_->schedule; }
  void ConstructionSiteReadyCallback(const ScheduledBuilding& value) { BuildScheduledBuilding(value, false); }
  // From the next interval on the city grows every frame.
  void TurboGrowth() { initialCityGrowthBuildTime = 0.0f; }

  static void DescribeType(Reflect::TypeBuilder<CityGenerator>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct State {
    std::vector<WeightedValue<ScheduledBuilding>> schedule;
    RoutineHandle growth;
    bool initialized = false;
    Handle<BuildingManager> subscribedManager;
  };

  int T() const;
  void ApplyGrowCity(bool value);
  void BuildScheduledBuilding(const ScheduledBuilding& value, bool forceOutline);
  void OnBuildingRemoved(SimpleBuildingBehaviour* building);
  void Subscribe();
  Routine GrowCitySequence();
  Routine ReclaimLandSequence(int x, int y, int width, int length);

  RunTimeState<State> state_;
};

}  // namespace City

REFLECT_EXTERN(City::CityGenerator)
