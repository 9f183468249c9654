#pragma once
// The contract every objective shares. The play scene's game state holds
// one manager per ObjectiveType as its children; on creation it keeps the
// one that serves the level's objective, hands it the configuration, and
// later, once the city stands, asks it for its end conditions. A manager
// ends the game only through the game state.
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/records/WindFitBuildings.h"

struct LevelConfiguration;
class GameState;
namespace City {
class BuildingManager;
class SimpleBuildingBehaviour;
}  // namespace City

class ObjectiveManager : public Component, public IWindFitBuildings {
 public:
  Handle<GameState> gameState;
  Handle<City::BuildingManager> buildingManager;

  virtual ::ObjectiveType ObjectiveType() const = 0;
  // The finer kind shown to the player.
  virtual DetailedObjectiveType DetailedObjective() const = 0;
  // The buildings the prevailing wind is fitted to; by default every one.
  virtual std::vector<City::SimpleBuildingBehaviour*> FitBuildings() const;
  // Once, while the game state is created.
  virtual void Initialize(const LevelConfiguration& levelConfiguration) = 0;
  // Once the city stands: targets, trackers and timer.
  virtual void CalculateEndConditions() = 0;

  std::vector<Vector3> FitBuildingPositions() const final;

  static void DescribeType(Reflect::TypeBuilder<ObjectiveManager>& t);

 protected:
  // Logs each authored reference (field name, whether assigned) that is
  // missing, naming this manager's data place and its class.
  void ReportMissing(const char* className, std::initializer_list<std::pair<const char*, bool>> references) const;
};
