// The authored defenses: their templates read and check cleanly, and the
// city scene's stand-in level start places a factory and three rods.
#include <gtest/gtest.h>

#include "disasters/defenses/Factory.h"
#include "disasters/defenses/LightningPinnacle.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/ObstacleStart.h"
#include "disasters/kinds/BallLightning.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

using DefenseScene = EngineTest;

TEST_F(DefenseScene, TheDefenseTemplatesReadAndCheckCleanly) {
  for (const char* name : {"Factory", "LightningRod", "BallLightning", "LandmarkCapitol"}) {
    SCOPED_TRACE(name);
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr);
    // The defenses' own checks (the pin's widgets have theirs).
    for (Component* c : t->GetComponentsInChildren<Component>(true))
      if (dynamic_cast<IObstacle*>(c) || dynamic_cast<BallLightning*>(c)) c->Validate();
  }
  const Factory* factory = Templates::Get("Factory")->GetComponent<Factory>();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->width, 2);
  EXPECT_EQ(factory->length, 2);
  EXPECT_NE(factory->pinView.Get(), nullptr);
  const LightningRod* rod = Templates::Get("LightningRod")->GetComponent<LightningRod>();
  ASSERT_NE(rod, nullptr);
  EXPECT_NE(rod->ballLightningTemplate.Get(), nullptr);
  const auto* pinnacle = Templates::Get("LandmarkCapitol")->GetComponentInChildren<LightningPinnacle>(true);
  ASSERT_NE(pinnacle, nullptr);
  EXPECT_EQ(pinnacle->building.Get(), Templates::Get("LandmarkCapitol")->GetComponent<City::SimpleBuildingBehaviour>());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // The shared pin template's size tween finds its rect transform itself.
  for (const auto& e : log->entries())
    if (e.level == LogLevel::Warning) {
      EXPECT_EQ(e.message, "rect transform not set, defaulting to local component");
    }
}

TEST_F(DefenseScene, TheCityStartPlacesAFactoryAndThreeRods) {
  SceneManager::LoadScene("City");
  Frames(2);
  auto* start = FindFirstObjectOfType<ObstacleStart>();
  auto* registry = FindFirstObjectOfType<ObstacleManager>();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(registry, nullptr);
  Frames(30);
  EXPECT_TRUE(start->Finished());
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Tree), 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning) -
                static_cast<int>(FindObjectsOfType<LightningPinnacle>().size()),
            3);
  Frames(60 * 4);  // the factory starts clearing
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
