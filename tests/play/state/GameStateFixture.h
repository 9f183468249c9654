#pragma once
// A level hub made by hand: the game state on an object that is still
// inactive, so that its datasets, services and objective children are set
// before its creation runs; its save batch and scene reload recorded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../PlayFixture.h"
#include "control/records/StrikeRules.h"
#include "engine/core/GameObject.h"
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/state/GameState.h"

// The game state with its save batch and reload written down.
class RecordingGameState : public GameState {
 public:
  std::vector<SaveFlags> parts;
  int writes = 0, reloads = 0;
  SaveFlags failOn = SaveFlags{};  // a part whose save throws

  static void DescribeType(Reflect::TypeBuilder<RecordingGameState>& t) { t.Base<GameState>(); }

 protected:
  void SaveCityPart(SaveFlags part, int, int) override {
    parts.push_back(part);
    if (part == failOn) throw std::runtime_error("disk full");
  }
  void WriteSaveStore() override { ++writes; }
  void ReloadScene() override { ++reloads; }
};

// An objective of a chosen type that counts what it is asked.
class CountingObjective : public ObjectiveManager {
 public:
  ::ObjectiveType type = ::ObjectiveType::General;
  int initialized = 0, endConditions = 0;

  ::ObjectiveType ObjectiveType() const override { return type; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::Undefined; }
  void Initialize(const LevelConfiguration&) override { ++initialized; }
  void CalculateEndConditions() override { ++endConditions; }

  static void DescribeType(Reflect::TypeBuilder<CountingObjective>& t) { t.Base<ObjectiveManager>(); }
};

// The disaster cursor's strike rules, as the scene's.
class TestCursor : public Component, public StrikeRules {
 public:
  static void DescribeType(Reflect::TypeBuilder<TestCursor>& t) { t.Base<Component>(); }
};

// The hub of type T for the current run's level and city on an object still
// inactive: `before` sets its datasets (its files are cleared: the datasets
// come from code) and services before its creation runs.
template <class T = GameState>
T* MakeGameState(const std::function<void(T&)>& before = {}) {
  GameObject* object = GameObject::Create("Game State");
  object->SetActive(false);
  auto* state = object->AddComponent<T>();
  state->levelConfigurationFile.clear();
  state->customCityFile.clear();
  state->customMapFile.clear();
  if (before) before(*state);
  object->SetActive(true);
  return state;
}

class GameStateTest : public PlayTest {
 protected:
  // The hub for the current run's level and city, recording.
  RecordingGameState* MakeState(const std::function<void(RecordingGameState&)>& before = {}) {
    return MakeGameState<RecordingGameState>(before);
  }
  static CountingObjective* AddObjective(GameState& state, ::ObjectiveType type, const std::string& name) {
    GameObject* child = GameObject::CreateChild(name, *state.gameObject());
    auto* objective = child->AddComponent<CountingObjective>();
    objective->type = type;
    return objective;
  }
  // An override at (level, city) of the given flags, filled by `fill`.
  static void Override(GameState& state, int level, int city, LevelConfigurationOverride o) {
    auto& levels = state.levelConfigurationDataset.levelConfigurations.entries;
    levels.push_back({level, {}});
    levels.back().value.entries.push_back({city, std::move(o)});
  }
};
