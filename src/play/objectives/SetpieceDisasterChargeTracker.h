#pragma once
// A level script of the task list: every planted tree charges the level's
// set-piece disaster, and the first set-piece disaster released may pass
// the free tasks, fix the star score by its category, and end the watch.
#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"

class Disaster;
class DisasterManager;
class GameScore;
class GameState;
class PlayerController;
namespace City {
struct MapTile;
}

class SetpieceDisasterChargeTracker : public Component {
 public:
  // --- Authored (the scene's when not set) ---
  Handle<GameState> gameState;
  Handle<::DisasterManager> disasterManager;
  Handle<PlayerController> playerController;
  Handle<GameScore> gameScore;
  DisasterType overrideSetpieceDisaster = DisasterType::None;
  bool raiseCustomTaskResultEventOnTrigger = false;
  bool stopTrackingAfterTrigger = true;
  bool scoreGameOnTrigger = false;

  // Stars for a set-piece disaster of the category: half of it, rounded up.
  static int ScoreForCategory(int category) { return (category + 1) / 2; }

  static void DescribeType(Reflect::TypeBuilder<SetpieceDisasterChargeTracker>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTreePlanted(City::MapTile tile);
  void OnDisasterSpawned(Disaster* disaster);
  GameState* State() const;

  Handle<PlayerController> subscribedPlayer_;
  Handle<::DisasterManager> subscribedDisasters_;
  EventToken plantedToken_ = 0, spawnedToken_ = 0;
};
