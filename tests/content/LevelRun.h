#pragma once
// Starts one level of the City scene headless, as the front end leaves the
// current run, and steps it until its start sequence has ended (the city
// built, its defenses placed, the water running), through the one reload of
// a freshly generated story city.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "play/state/GameState.h"
#include "support/SceneTutorials.h"
#include "water/hydrix/HydrixSimulation.h"
#include "world/buildings/BuildingManager.h"

struct LevelRun {
  int level = 0;
  int city = 0;
  bool started = false;
  int frames = 0;
  GameState* state = nullptr;
  int buildings = 0;
  int defenses = 0;
  std::vector<std::string> problems;  // errors
  // Warnings beyond the ones the level start announces (the scene's own
  // authoring checks among them): printed, not failed.
  std::vector<std::string> warnings;
};

// The warnings a level start may give: the modes' unnamed cities, a story
// city loaded after its reload, the second generation of a run, a long
// search for a map.
inline bool LevelRunExpectedWarning(const std::string& message) {
  for (const char* part : {"Failed to load city 0 details", "Failed to load city -2 details", "loaded from save data",
                           "possible loop condition detected, continuing instead", "exceeded preferred limits"})
    if (message.find(part) != std::string::npos) return true;
  return false;
}

// `seed`: the generator's state before the scene loads (the daily
// challenge's date); otherwise the run goes on from the generator's state.
// `snapshot`: the stored random state to replay from (none: a fresh one).
inline LevelRun StartLevelRun(Engine& engine, LogCapture& log, int level, int city, std::optional<int> seed = {},
                              std::optional<RandomState> snapshot = {}, int limit = 1200) {
  LevelRun run;
  run.level = level;
  run.city = city;
  log.Clear();
  // Replaying keeps the stored random state over the scene's end, as the
  // replay of a level does.
  if (snapshot)
    if (GameState* current = FindFirstObjectOfType<GameState>()) current->KeepConfigurationOnLeave();
  SaveState::SetLevel(level);
  SaveState::SetCity(city);
  SaveState::SetRandomStateSnapshot(snapshot);
  SaveState::SetIsAutoReload(false);
  if (seed) Random::InitState(*seed);
  SceneManager::LoadScene("City");
  for (; run.frames < limit; ++run.frames) {
    // Without its opening tutorial, as a level whose features were
    // explained: again after the reload of a freshly generated city. The
    // introduction is played through its tutorials (the driver skips them).
    if (level != 1 || city != 1) SwitchSceneTutorialsOff();
    engine.Step(1.0f / 60.0f);
    GameState* state = FindFirstObjectOfType<GameState>();
    const HYDRIX::HydrixSimulation* water = FindFirstObjectOfType<HYDRIX::HydrixSimulation>();
    if (state && water && state->cityGenerationComplete && water->simulating) {
      run.started = true;
      run.state = state;
      break;
    }
  }
  if (auto* b = FindFirstObjectOfType<City::BuildingManager>()) run.buildings = b->BuildingCount();
  if (auto* o = FindFirstObjectOfType<ObstacleManager>()) run.defenses = o->BuildingCount() + o->AccessoryCount();
  for (const auto& e : log.entries())
    if (e.level == LogLevel::Error)
      run.problems.push_back(e.message);
    else if (e.level == LogLevel::Warning && !LevelRunExpectedWarning(e.message))
      run.warnings.push_back(e.message);
  return run;
}
