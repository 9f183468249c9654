#pragma once
// The target world with a level hub, its countdown, the score and the
// trackers; each objective manager on an object of its own. The hub's
// object stays inactive: its start sequence never runs, and the tests set
// what it would have (configuration, statistics, end conditions).
#include "TargetFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Templates.h"
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/GameScore.h"
#include "play/objectives/GrowthObjectiveManager.h"
#include "play/objectives/GrowthProgressTracker.h"
#include "play/objectives/MegastructureObjectiveManager.h"
#include "play/objectives/SandboxObjectiveManager.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"

// A defense that is itself a building, as the city's defense buildings are
// (registered in the task-list tests).
struct ObjectiveDefenseBuilding : City::SimpleBuildingBehaviour, IObstacle {
  ::DisasterType type = ::DisasterType::Earthquake;
  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return type; }
  float InfluenceRadius() const override { return 4.0f; }
  float Integrity() const override { return 1.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  static void DescribeType(Reflect::TypeBuilder<ObjectiveDefenseBuilding>& t) {
    t.Base<City::SimpleBuildingBehaviour>();
    t.Field("type", &ObjectiveDefenseBuilding::type);
  }
};
class ObjectiveTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    GameObject* hub = GameObject::Create("Game State");
    hub->SetActive(false);
    state = hub->AddComponent<GameState>();
    state->buildingManager = buildings;
    state->obstacleManager = registry;
    state->world = world;
    GameObject* services = GameObject::Create("Objective Services");
    services->SetActive(false);  // wired before they subscribe
    timer = services->AddComponent<GameTimer>();
    timer->startupDelay = 0.0f;
    score = services->AddComponent<GameScore>();
    score->gameState = state;
    growth = services->AddComponent<GrowthProgressTracker>();
    growth->gameState = state;
    growth->world = world;
    destruction = services->AddComponent<DestructionProgressTracker>();
    destruction->gameState = state;
    destruction->buildingManager = buildings;
    services->SetActive(true);
    Frame();
  }

  // A manager of type M on its own object, wired to the services and kept
  // as the level's objective; `enabled` as the hub leaves the one it keeps.
  template <class M>
  M* Manager(LevelConfiguration configuration, bool enabled = true) {
    GameObject* g = GameObject::Create("Objective");
    g->SetActive(false);
    M* m = g->template AddComponent<M>();
    m->gameState = state;
    m->buildingManager = buildings;
    if constexpr (std::is_base_of_v<GrowthObjectiveManager, M>) {
      m->gameTimer = timer;
      m->growthProgressTracker = growth;
    }
    if constexpr (std::is_same_v<M, TargetObjectiveManager>) {
      m->gameTimer = timer;
      m->destructionProgressTracker = destruction;
      m->targetProgressTracker = tracker;
      m->targetGenerator = generator;
    }
    if constexpr (std::is_same_v<M, CustomObjectiveManager>) {
      m->obstacleManager = registry;
      m->gameTimer = timer;
      m->destructionProgressTracker = destruction;
      m->targetProgressTracker = tracker;
      m->targetGenerator = generator;
    }
    state->objectiveManager = m;
    // Initialized as the hub does, with its own configuration.
    state->levelConfiguration = configuration;
    m->Initialize(state->levelConfiguration);
    g->SetActive(enabled);
    return m;
  }
  static LevelConfiguration Configuration(ObjectiveType objective, int timerSeconds, int targetCount = 1) {
    LevelConfiguration c;
    c.city.objective = objective;
    c.city.targetCount = targetCount;
    c.timer = timerSeconds;
    return c;
  }
  // A new target tracker for the generator and the managers made after:
  // a tracker keeps its typed-target answer for the level.
  void FreshTracker() {
    tracker = tracker->gameObject()->AddComponent<TargetProgressTracker>();
    tracker->world = world;
    tracker->buildingManager = buildings;
    tracker->effectManager = recorder->service;
    generator->targetProgressTracker = tracker;
  }
  void Coverage(int completedTiles) {
    TileStatistics s = state->tileStatistics.Value();
    s.buildingCompletedTiles = completedTiles;
    state->tileStatistics.SetValue(s);
  }
  // What the start sequence does once the city stands.
  void SetEndConditions() {
    state->objectiveManager->CalculateEndConditions();
    state->endConditionsSet.SetValue(true);
  }

  // A defense building of the city on a free (odd) tile.
  ObjectiveDefenseBuilding* DefenseOn(int x, int y, ::DisasterType type) {
    if (defenseIndex_ < 0) {
      GameObject& t = Templates::CreateEmpty("ObjectiveDefenseBox");
      t.SetLayer(10);
      t.AddComponent<BoxCollider>();
      t.AddComponent<ObjectiveDefenseBuilding>();
      City::SimpleBuildingType type1 = buildings->buildingTypes[0];
      type1.name = type1.templateName = "ObjectiveDefenseBox";
      type1.templateObject = &t;
      buildings->buildingTypes.push_back(type1);
      defenseIndex_ = static_cast<int>(buildings->buildingTypes.size()) - 1;
    }
    auto* d = dynamic_cast<ObjectiveDefenseBuilding*>(Build(x, y, defenseIndex_));
    d->type = type;
    registry->Register(*d);
    return d;
  }
  GameState* state = nullptr;
  GameTimer* timer = nullptr;
  GameScore* score = nullptr;
  GrowthProgressTracker* growth = nullptr;
  DestructionProgressTracker* destruction = nullptr;
  int defenseIndex_ = -1;
};
