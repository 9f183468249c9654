/*
 * Puts the target code on one host object and fills its pointers by hand from the world, buildings
 * and disaster manager, which DisasterTest::SetUp must have made first. Tests place buildings and
 * defenses, then draw through Walk. The generator records what it draws in the tracker it shares
 * with the tests, and the tracker is then asked for a target's kind or gives its verdict when
 * Remove destroys the building.
 */
#pragma once
// The flat seeded world of the disaster tests with a defense registry, an
// explosion service, the target tracker (its arrows from the effect
// recorder) and the target generator.
#include <vector>

#include "../../disasters/DisasterFixture.h"
#include "disasters/defenses/ObstacleManager.h"
#include "play/objectives/TargetGenerator.h"
#include "play/objectives/TargetProgressTracker.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/ExplosionManager.h"

class TargetTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    recorder->Template(EffectType::PopupArrow).AddComponent<WorldspaceArrow>();
    GameObject* host = GameObject::Create("Targets");
    registry = host->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
    explosions = host->AddComponent<City::ExplosionManager>();
    tracker = host->AddComponent<TargetProgressTracker>();
    tracker->world = world;
    tracker->buildingManager = buildings;
    tracker->effectManager = recorder->service;
    generator = host->AddComponent<TargetGenerator>();
    generator->targetProgressTracker = tracker;
    generator->world = world;
    generator->buildingManager = buildings;
    generator->obstacleManager = registry;
    generator->explosionManager = explosions;
  }

  FakeDefense* Defense(City::MapTile tile, ::DisasterType type, float radius = 6.0f) {
    GameObject* g = GameObject::Create("Defense");
    g->transform().SetPosition(world->GetWorldPositionFromTile(tile));
    auto* d = g->AddComponent<FakeDefense>();
    d->type = type;
    d->radius = radius;
    // Registered last, once position, type and radius are filled in.
    registry->Register(*d);
    return d;
  }
  // A complete 1 x 1 building on every `step`-th tile of the square.
  std::vector<City::SimpleBuildingBehaviour*> Grid(int from, int to, int step) {
    // The end is exclusive and y is the outer loop: Grid(1, 31, 2) makes 15 rows of 15, with
    // column c of row r at index r * 15 + c.
    std::vector<City::SimpleBuildingBehaviour*> made;
    for (int y = from; y < to; y += step)
      for (int x = from; x < to; x += step) made.push_back(Build(x, y));
    Frame();
    return made;
  }
  std::vector<City::SimpleBuildingBehaviour*> Walk(int count, TargetRules rules, DamageType allowed, bool close = false,
                                                   bool landmarks = false) {
    // Iterating the generated set is what draws and registers the targets, so they are copied into
    // a plain list that can be read again without drawing more.
    std::vector<City::SimpleBuildingBehaviour*> drawn;
    for (City::SimpleBuildingBehaviour* b : generator->GenerateTargetSet(count, rules, allowed, close, landmarks))
      drawn.push_back(b);
    return drawn;
  }
  void Remove(City::SimpleBuildingBehaviour& b, DamageType lastDamage) {
    // Set before the removal, because the tracker reaches its verdict from it during
    // RemoveBuilding.
    b.SetLastDamageType(lastDamage);
    buildings->RemoveBuilding(b, true);
  }

  ObstacleManager* registry = nullptr;
  City::ExplosionManager* explosions = nullptr;
  TargetProgressTracker* tracker = nullptr;
  TargetGenerator* generator = nullptr;
};
