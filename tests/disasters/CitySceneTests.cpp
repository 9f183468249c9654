#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/Fan.h"
#include "disasters/wind/WindControl.h"
#include "disasters/wind/WindState.h"
#include "disasters/wind/WindStreaks.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "support/SceneTutorials.h"
#include "toolkit/tween/TransformTweens.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

using DisasterScene = EngineTest;

TEST_F(DisasterScene, TheCityBlowsStreaksAndBurns) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(2);
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(world, nullptr);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(manager, nullptr);
  auto* wind = FindFirstObjectOfType<WindState>();
  ASSERT_NE(wind, nullptr);
  ASSERT_NE(FindFirstObjectOfType<WeathervaneViewModel>(), nullptr);
  Frames(60 * 4);
  ASSERT_FALSE(world->worldData.heightMap.empty());  // the level's city, for the fire to burn on
  ASSERT_TRUE(manager->RequestFire(world->CenterTile(), 3.0f));
  Frames(60);
  // Buildings find the fire system as a scene service.
  EXPECT_GT(manager->BurningCount() + static_cast<int>(manager->QueuedFireCount()), 0);
  EXPECT_NE(FindFirstObjectOfType<WindViewModel>(), nullptr);
  EXPECT_NEAR(wind->prevailingWind.Value().magnitude(), 1.0f, 1e-4f);
  Frames(60 * 10);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(DisasterScene, TheAuthoredTemplatesReadCleanly) {
  for (const char* name : {"Fire", "Fireball", "WindStreak", "Weathervane", "FanLandmark"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Templates::Get(name), nullptr);
  }
  const Fan* fan = Templates::Get("FanLandmark")->GetComponent<Fan>();
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->commands, (std::vector<Fan::Command>{{15.0f, 90.0f}, {10.0f, -90.0f}}));
  EXPECT_NE(fan->tweenRotation.Get(), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_EQ(log->Count(LogLevel::Warning), 0);
}

// The level's volumes that only debris heeds (the bounds that remove what
// falls out of the city) are no obstacle to a meteor: one aimed at a
// standing building lands on it, not where it entered such a volume.
// Rain over the lowest building of the city floods it: the water's damage
// brings it down (a rain stage or a water target needs that).
TEST_F(DisasterScene, RainOverALowBuildingDrownsIt) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(60 * 20);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_TRUE(manager && world);
  City::SimpleBuildingBehaviour* target = nullptr;
  int lowest = 0;
  for (auto* b : FindObjectsOfType<City::SimpleBuildingBehaviour>()) {
    const int over = world->GetTileHeightOverWaterLineByKey(b->PositionKey());
    if (!b->IsDestroyed() && b->IsComplete() && (!target || over < lowest)) {
      target = b;
      lowest = over;
    }
  }
  ASSERT_NE(target, nullptr);
  const Handle<City::SimpleBuildingBehaviour> held = target;
  ASSERT_NE(manager->SpawnDisaster(DisasterType::Rain, 3, target->transform().position(), Vector3::up(), false),
            nullptr);
  bool drowned = false;
  for (int frame = 0; frame < 60 * 60 && !drowned; ++frame) {
    Frames(1);
    const City::SimpleBuildingBehaviour* b = held.Get();
    drowned = !b || b->IsDestroyed();
    if (drowned && b) {
      EXPECT_EQ(b->LastDamageType() & DamageType::Water, DamageType::Water);
    }
  }
  EXPECT_TRUE(drowned) << "a building " << lowest << " over the water line stood a minute of rain";
}

// A truck caught in the flood drowns (the water's damage is the last it took).
TEST_F(DisasterScene, RainOverATruckDrownsIt) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(60 * 20);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(manager, nullptr);
  std::vector<City::Truck*> trucks;
  for (int frame = 0; frame < 60 * 120 && trucks.empty(); ++frame) {
    Frames(1);
    for (City::Truck* t : FindObjectsOfType<City::Truck>())
      if (!t->IsDestroyed) trucks.push_back(t);
  }
  ASSERT_FALSE(trucks.empty()) << "no truck set out in two minutes";
  ASSERT_NE(manager->SpawnDisaster(DisasterType::Rain, 5, trucks.front()->transform().position(), Vector3::up(), false),
            nullptr);
  // A truck is gone once destroyed: its own event tells how.
  auto drowned = std::make_shared<bool>(false);
  std::set<City::Truck*> watched;
  for (int frame = 0; frame < 60 * 60 && !*drowned; ++frame) {
    for (City::Truck* t : FindObjectsOfType<City::Truck>())
      if (watched.insert(t).second)
        t->OnDestroyed.Add([drowned](DamageType type) { *drowned |= type == DamageType::Water; });
    Frames(1);
  }
  EXPECT_TRUE(*drowned) << "no truck drowned in a minute of rain";
}

TEST_F(DisasterScene, AMeteorAimedAtABuildingSmashesIt) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(60 * 20);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(manager, nullptr);
  City::SimpleBuildingBehaviour* target = nullptr;
  for (auto* b : FindObjectsOfType<City::SimpleBuildingBehaviour>())
    if (!b->IsDestroyed()) {
      target = b;
      break;
    }
  ASSERT_NE(target, nullptr);
  ASSERT_NE(manager->SpawnDisaster(DisasterType::Meteor, 2, target->transform().position(), Vector3::up(), false),
            nullptr);
  bool smashed = false;
  for (int frame = 0; frame < 60 * 5 && !smashed; ++frame) {
    Frames(1);
    smashed = true;
    for (auto* b : FindObjectsOfType<City::SimpleBuildingBehaviour>())
      if (b == target && !b->IsDestroyed()) smashed = false;
  }
  EXPECT_TRUE(smashed);
}
