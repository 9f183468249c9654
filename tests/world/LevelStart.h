#pragma once
// Runs a loaded play scene until its level start has ended: the city built,
// its defenses placed and the water running (the game state's
// OnInitialized), for at most `limit` frames. False when it never ended.
// The level opens without its tutorial (support/SceneTutorials.h).
#include "engine/core/Engine.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameStateRecord.h"
#include "support/SceneTutorials.h"

inline bool RunUntilLevelStarted(Engine& engine, int limit = 600, float dt = 1.0f / 60.0f) {
  GameStateRecord* state = DependencyLocator::Locate<GameStateRecord>().Get();
  if (!state) return false;
  SwitchSceneTutorialsOff();
  bool started = false;
  const EventToken token = state->OnInitialized.Add([&started] { started = true; });
  for (int i = 0; i < limit && !started; ++i) engine.Step(dt);
  if (GameStateRecord* still = DependencyLocator::Locate<GameStateRecord>().Get()) still->OnInitialized.Remove(token);
  return started;
}
