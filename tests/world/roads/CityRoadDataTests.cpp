/*
 * Checks the road system as the City scene wires it: the road picture on its projector, the truck
 * that serves a requested plot, the truck's explosion and the picture as rendered on the ground.
 * The two road tests switch the scene's own city off before the first frame and flatten the
 * terrain, so that only what they place themselves has an influence. Build has to come before
 * roads are drawn or requested, since it makes the graph and fills the picture.
 */
#include <gtest/gtest.h>

#include "../terrain/WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropManager.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

using CityRoads = EngineTest;

TEST_F(CityRoads, TheSceneBuildsRoadsAndSendsTrucks) {
  SceneManager::LoadScene("City");
  // The roads here are drawn by hand: the scene's city stays unmade.
  if (GameObject* level = GameObject::Find("Game State")) level->SetActive(false);
  Frames(2);
  auto* roads = FindFirstObjectOfType<City::RoadManager>();
  ASSERT_NE(roads, nullptr);
  ASSERT_NE(roads->projector.Get(), nullptr);
  ASSERT_NE(roads->projector->material, nullptr);
  // The projector has to hold the manager's own texture object, not a copy, so that later painting
  // shows on the ground.
  EXPECT_EQ(roads->projector->material->GetTexture("_ShadowTex"), roads->texture());
  // Point filtering keeps road pixels sharp, and clamping stops the picture from repeating beyond
  // its edges.
  EXPECT_EQ(roads->texture()->filterMode, FilterMode::Point);
  EXPECT_EQ(roads->texture()->wrapMode, TextureWrapMode::Clamp);

  City::BuildingManager* manager = roads->buildingManager.Get();
  City::WorldBehaviour* world = roads->world.Get();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(world, nullptr);
  FlattenSceneWorld(*world);
  // Four buildings at x = 4, 9, 14 and 19, placed before Build so that it has something to lead
  // roads to.
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(manager->ConstructBuildingInTile(4 + 5 * i, 6, i % 3, Direction::North, 2,
                                               City::BuildingConstructionState::Complete, true, false),
              nullptr);
  roads->Build();
  ASSERT_TRUE(roads->initialized());
  int road = 0;
  // A pixel counts as road when its alpha is above one half; each true comparison adds one.
  for (const Color& c : roads->texture()->GetPixels()) road += c.a > 0.5f;
  EXPECT_GT(road, 100);

  bool done = false;
  // The callback runs later, during the frames below, and writes to done by reference, so done
  // must live until then. The truck itself is expected at once, before a frame has run.
  ASSERT_TRUE(roads->RequestRoad(City::ScheduledBuilding{20, 20, 0, Direction::North, 1},
                                 [&](const City::ScheduledBuilding&) { done = true; }));
  EXPECT_EQ(FindObjectsOfType<City::Truck>().size(), 1u);
  Frames(30 * 30, 1.0f / 30.0f);
  EXPECT_TRUE(done);
  EXPECT_TRUE(FindObjectsOfType<City::Truck>().empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(CityRoads, TheTruckTemplateBlowsUpWithASound) {
  GameObject& t = Templates::Require("Truck");
  auto* truck = Instantiate(*t.GetComponent<City::Truck>(), Vector3(10, 0, 10), Quaternion::identity());
  ASSERT_NE(truck, nullptr);
  EXPECT_TRUE(static_cast<bool>(truck->explosionSound));
  Frames(2);
  truck->TakeDamage(50, DamageType::Meteor);
  // No frame runs after the damage: the flag and the separate sound object must be there when
  // TakeDamage returns.
  EXPECT_TRUE(truck->IsDestroyed);
  GameObject* bang = GameObject::Find("TruckExplosion");
  ASSERT_NE(bang, nullptr);
  auto* source = bang->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->clip(), nullptr);
  EXPECT_FALSE(source->mute);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// The projector lays the road picture over the terrain where the roads' grid
// lines are: a main road seen from above is the road tint, the ground beside
// it is not.
TEST_F(CityRoads, RoadsAreSeenOnTheGroundWhereTheirGridLinesAre) {
  PlatformConfig config;
  config.mode = PlatformMode::Offscreen;
  config.window.width = 256;
  config.window.height = 256;
  std::string error;
  // The platform goes in before the scene loads. A machine without a graphics context skips the
  // test and does not fail it.
  if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  SceneManager::LoadScene("City");
  // The roads here are drawn by hand: the scene's city stays unmade.
  if (GameObject* level = GameObject::Find("Game State")) level->SetActive(false);
  Frames(2);
  auto* roads = FindFirstObjectOfType<City::RoadManager>();
  ASSERT_NE(roads, nullptr);
  City::WorldBehaviour* world = roads->world.Get();
  FlattenSceneWorld(*world);
  roads->Build();
  roads->DrawRoad(City::MapTile(6, 10), City::MapTile(26, 10), 3);  // along world z = 20
  // Uploading after the drawing lets the captured frame show the new road.
  roads->Upload();
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  // A pitch of 90 degrees looks straight down from above the point (33, 33).
  camera->transform().SetPositionAndRotation(Vector3(33, 60, 33), Quaternion::Euler(90, 0, 0));
  Frames(2);
  auto frame = RenderSystem::Of().CaptureFrame();
  // Takes a ground position, lifts it to the terrain's surface, projects it to the screen and
  // reads that pixel of the captured frame.
  auto at = [&](float x, float z) {
    const Vector3 p = camera->WorldToScreenPoint(world->GetWorldPositionAtSurface(Vector3(x, 0, z)));
    return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // A tile is two units wide, so the road runs from x = 12 to 52 at z = 20. The samples lie in its
  // middle, six units beside it and six units past its end.
  const Color road = at(32, 20), beside = at(32, 26), offEnd = at(58, 20);
  EXPECT_LT(road.g, beside.g - 0.1f) << "grey road on green ground";
  EXPECT_LT(road.g, offEnd.g - 0.1f);
  // Both bare samples must match, so the difference above comes from the road and not from uneven
  // light.
  EXPECT_NEAR(beside.g, offEnd.g, 0.05f);
}
