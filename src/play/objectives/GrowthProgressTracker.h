#pragma once
// The growth verdict of a level: the share of the map covered by completed
// city buildings against a reference fixed when the end conditions are set
// (by default twice the coverage then, at most the whole map). Above 0.75
// of the reference loses, at or below 0.33 of it wins; between, the level
// waits. Judged again at every recount of the tiles, so it may go back to
// Wait; the objective acts on the first Pass or Fail.
#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GrowthTracker.h"

class GameState;
struct TileStatistics;
namespace City {
class WorldBehaviour;
}

class GrowthProgressTracker : public Component, public IGrowthTracker {
 public:
  // --- Authored ---
  Handle<GameState> gameState;
  Handle<City::WorldBehaviour> world;  // the scene's when not set
  float maxPercentageMultiplier = 2.0f;
  float losePercentageMultiplier = 0.75f;
  float winPercentageMultiplier = 0.33f;

  // --- State (fractions of the map, 0..1) ---
  ObservableResult result{Result::Wait};
  float maxPercentage = 0.0f;
  float losePercentage = 0.0f;
  float winPercentage = 0.0f;

  int TotalTileCount() const;
  // Tiles of completed, non-scene buildings over all tiles.
  float CoveragePercent() const override;
  bool Initialized() const { return maxPercentage > 0.0f && winPercentage > 0.0f && losePercentage > 0.0f; }
  float WinPercentage() const override { return winPercentage; }
  float LosePercentage() const override { return losePercentage; }

  // Fixes the reference from the coverage now, then judges once.
  void Reset();

  City::WorldBehaviour* World() const;
  static void DescribeType(Reflect::TypeBuilder<GrowthProgressTracker>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void Evaluate();
  void ReportBadMultipliers() const;
  void OnTileStatistics(TileStatistics statistics);
  Handle<GameState> subscribedTo_;
  EventToken statisticsToken_ = 0;
};
