#pragma once
// A fresh engine per test over a save store of its own, with the level's
// game state and countdown as plain holders of their values (their objects
// stay inactive, so nothing of a level runs): the HUD views read them as
// they read the level's.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "control/records/StrikeRules.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "support/EngineFixture.h"

// The cursor's strike rules, as the level's.
class HudCursor : public Component, public StrikeRules {};

class HudTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-hud-tests-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    Files::SetPersistentDataPath(SaveDir());
    std::filesystem::remove_all(SaveDir());
    SaveData::Unload();
    EngineTest::SetUp();
    GameObject* level = GameObject::Create("Game State");
    level->SetActive(false);
    state = level->AddComponent<GameState>();
    timer = level->AddComponent<GameTimer>();
    cursor = level->AddComponent<HudCursor>();
    state->playerController = cursor;
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    std::filesystem::remove_all(SaveDir());
  }
  void Run(float seconds, float dt = 1.0f / 60.0f) { engine->StepSeconds(seconds, dt); }

  GameState* state = nullptr;
  GameTimer* timer = nullptr;
  HudCursor* cursor = nullptr;
};
