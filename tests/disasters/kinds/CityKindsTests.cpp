// The authored quake, bolt, rain, flood and discharge, in the City scene.
#include <gtest/gtest.h>

#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/DisperseElectricity.h"
#include "disasters/kinds/Earthquake.h"
#include "disasters/kinds/Flood.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/kinds/Rain.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "support/SceneTutorials.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using CityKinds = EngineTest;

TEST_F(CityKinds, TheTemplatesReadCleanly) {
  for (const char* name : {"Earthquake", "Lightning", "Rain", "Flood", "EarthquakeShake", "LightningStrikeMark",
                           "LightningFizzle", "Effects/DisperseElectricity"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Templates::Get(name), nullptr);
  }
  // The other templates need only load. This one must also carry its DisperseElectricity
  // component, as a template that loaded without it would pass the null check above.
  EXPECT_NE(Templates::Get("Effects/DisperseElectricity")->GetComponent<DisperseElectricity>(), nullptr);
  // The counts cover the loads of all eight templates, so one that loads but logs a single warning
  // still fails.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_EQ(log->Count(LogLevel::Warning), 0);
}

TEST_F(CityKinds, EachKindRunsItsCourseInTheCity) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(2);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(world, nullptr);
  // Every spawn is placed relative to the world's own centre, so the test keeps working if the
  // City map is moved or resized.
  const Vector3 c = world->Center();
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Earthquake, 3, c, Vector3::up(), false), nullptr);
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Lightning, 3, c + Vector3(12, 0, 0), Vector3::up(), false), nullptr);
  Frames(60 * 4);
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Rain, 2, c + Vector3(-6, 0, 6), Vector3::up(), false), nullptr);
  Frames(60 * 2);
  // Nothing here spawns a flood, so an active one can only come from the rain started two seconds
  // earlier.
  EXPECT_TRUE(manager->HasActive(DisasterType::Flood));
  // This bolt strikes while the flood is still up, so the two kinds also run together.
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Lightning, 1, c, Vector3::up(), false), nullptr);
  // No disaster is dismissed by hand. Within these 2400 frames each kind has to end by itself and
  // leave the manager's active list.
  Frames(60 * 40);
  EXPECT_FALSE(manager->HasActive(DisasterType::Earthquake));
  EXPECT_FALSE(manager->HasActive(DisasterType::Lightning));
  EXPECT_FALSE(manager->HasActive(DisasterType::Rain));
  EXPECT_FALSE(manager->HasActive(DisasterType::Flood));
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
