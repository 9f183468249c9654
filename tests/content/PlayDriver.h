#pragma once
// A small player for headless runs: it earns strikes by planting trees when
// the level charges for them, and aims the level's disasters at what the
// objective asks for (its targets, its megastructure, the defenses of its
// tasks) or else at the largest buildings, through the disaster cursor as
// a pointer would, until the level has ended.
#include <algorithm>
#include <optional>
#include <vector>

#include "LevelRun.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/records/IObstacle.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/TargetProgressTracker.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

struct PlayOutcome {
  GameEndType end = GameEndType::None;
  float seconds = 0.0f;  // game time to the completed end
  int releases = 0;
  std::optional<int> stars;  // the stored record's score
};

class PlayDriver {
 public:
  PlayDriver(Engine& engine, GameState& state) : engine_(engine), state_(state) {}

  // Plays until the completed end or `limit` seconds of game time, in steps
  // of `dt` (a coarse step fast-forwards the level).
  PlayOutcome Play(float limit, float dt = 1.0f / 20.0f) {
    PlayOutcome out;
    // A story win may move the run on to the day it unlocks: the record is
    // read for the level played.
    const int city = SaveState::City(), level = SaveState::Level();
    player_ = FindFirstObjectOfType<PlayerController>();
    buildings_ = FindFirstObjectOfType<City::BuildingManager>();
    world_ = FindFirstObjectOfType<City::WorldBehaviour>();
    disasters_ = FindFirstObjectOfType<DisasterManager>();
    obstacles_ = FindFirstObjectOfType<ObstacleManager>();
    float t = 0.0f;
    for (; t < limit && !state_.IsGameEndComplete(); t += dt) {
      engine_.Step(dt);
      if (!player_ || state_.IsGameEnded() || (disasters_ && disasters_->HasAnyActive(false))) continue;
      if (state_.StrikeCount() < 1) {
        if (state_.levelConfiguration.strikeMode == StrikeMode::Manual) PlantTree();
        continue;
      }
      Release();
      ++out.releases;
    }
    out.end = state_.gameEnd;
    out.seconds = t;
    if (const std::optional<SessionDetails> record = SaveState::Load<SessionDetails>(city, level))
      out.stars = record->score;
    return out;
  }

 private:
  // The disaster for a target: the one whose damage it asks for, else the
  // next available core disaster in turn.
  DisasterType Choose(DamageType wanted) {
    const AvailableDisasters available = state_.availableDisasters.Value();
    if (wanted != DamageType::None && static_cast<int>(wanted) != 31) {
      const DisasterType t = Helpers::GetDisasterType(wanted);
      if (GameExtensions::IsAvailable(available, t)) return t;
    }
    static constexpr DisasterType kOrder[] = {DisasterType::Earthquake, DisasterType::Meteor, DisasterType::Tornado,
                                              DisasterType::Lightning, DisasterType::Rain};
    for (int i = 0; i < 5; ++i) {
      const DisasterType t = kOrder[(turn_ + i) % 5];
      if (GameExtensions::IsAvailable(available, t)) {
        turn_ = (turn_ + i + 1) % 5;
        return t;
      }
    }
    return DisasterType::None;
  }

  std::optional<Vector3> Aim(DamageType& wanted) {
    wanted = DamageType::None;
    if (obstacles_)
      if (GameObject* mega = obstacles_->MegastructureObject()) return mega->transform().position();
    // A task list: its defenses to eliminate first, then the damage it counts.
    if (auto* custom = dynamic_cast<CustomObjectiveManager*>(state_.objectiveManager.Get())) {
      for (const Task& task : custom->Tasks()) {
        if (task.state.Value() == Result::Pass) continue;
        if (task.directive == Task::Directive::EliminateObstacles && obstacles_)
          for (const Handle<IObstacle>& o : obstacles_->GetObstacles(Helpers::GetDisasterType(task.damageType)))
            if (const IObstacle* defense = o.Get()) return defense->Position();
        if (task.directive == Task::Directive::DestroyMoreThan && wanted == DamageType::None) wanted = task.damageType;
      }
    }
    for (TargetProgressTracker* tracker : FindObjectsOfType<TargetProgressTracker>())
      for (City::SimpleBuildingBehaviour* b : tracker->Targets())
        if (b && !b->IsDestroyed()) return b->transform().position();
    // The largest standing building.
    City::SimpleBuildingBehaviour* best = nullptr;
    for (City::SimpleBuildingBehaviour* b :
         buildings_ ? buildings_->Buildings() : std::vector<City::SimpleBuildingBehaviour*>{})
      if (b && !b->IsDestroyed() && (!best || b->width * b->length > best->width * best->length)) best = b;
    if (best) return best->transform().position();
    return std::nullopt;
  }

  void Release() {
    DamageType wanted;
    const std::optional<Vector3> at = Aim(wanted);
    const DisasterType type = Choose(wanted);
    if (!at || type == DisasterType::None) return;
    player_->disasterType.SetValue(type);
    player_->category.SetValue(
        std::clamp(state_.StrikeCount(), PlayerController::kMinCategory, PlayerController::kMaxCategory));
    player_->Activate(InputType::Mouse, *at, Vector3::up());
    player_->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
  }

  // One tree on the next free dry tile, as a pointer planting by hand.
  void PlantTree() {
    if (!world_ || !buildings_ || !GameExtensions::IsAvailable(state_.availableDisasters.Value(), DisasterType::Tree))
      return;
    const int t = world_->tileMapSize();
    for (int tries = 0; tries < t * t; ++tries) {
      const int key = (plantKey_ = (plantKey_ + 37) % (t * t));
      const int x = key % t, y = key / t;
      if (x < 1 || y < 1 || x >= t - 1 || y >= t - 1 || buildings_->DoesTileHaveBuilding(x, y) ||
          !world_->IsTileAboveWaterLine(x, y))
        continue;
      player_->disasterType.SetValue(DisasterType::Tree);
      const Vector3 at = world_->GetWorldPositionFromTile(x, y);
      player_->lastPlantTime = -1.0f;
      player_->Activate(InputType::Mouse, at, Vector3::up());
      player_->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
      return;
    }
  }

  Engine& engine_;
  GameState& state_;
  PlayerController* player_ = nullptr;
  City::BuildingManager* buildings_ = nullptr;
  City::WorldBehaviour* world_ = nullptr;
  DisasterManager* disasters_ = nullptr;
  ObstacleManager* obstacles_ = nullptr;
  int turn_ = 0;
  int plantKey_ = 0;
};
