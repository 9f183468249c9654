// The City scene's authored water: after the scene's start has made the
// world, the water is filled to the water line and stands in the low
// columns, drawn by a surface over the whole map.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "water/glue/FluidManager.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSurface.h"
#include "water/hydrix/HydrixWetness.h"
#include "world/terrain/WorldBehaviour.h"

using CityWaterScene = EngineTest;

TEST_F(CityWaterScene, TheSceneFillsItsMapToTheWaterLine) {
  Random::InitState(12345);
  SceneManager::LoadScene("City");
  auto* manager = FindFirstObjectOfType<FluidManager>();
  auto* sim = FindFirstObjectOfType<HYDRIX::HydrixSimulation>();
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(sim, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(manager->hydrixSimulation.Get(), sim);
  ASSERT_NE(manager->fillLineHydrixModifier.Get(), nullptr);
  EXPECT_EQ(manager->fillLineHydrixModifier.Get()->apply, HYDRIX::ApplyType::Manually);
  EXPECT_NE(FindFirstObjectOfType<HYDRIX::HydrixSurface>(), nullptr);
  Frames(3);
  for (int i = 0; i < 400 && (manager->IsBusy() || !sim->Activated()); ++i) Frames(1);
  ASSERT_FALSE(manager->IsBusy());
  Frames(2);
  // The whole map at one column per unit: 32 tiles of 2.
  EXPECT_EQ(sim->ColumnCount().x, 65);
  EXPECT_EQ(sim->ColumnCount().y, 65);
  const TexelBuffer& c = sim->CurrentHydrixDataC()->texels();
  const int n = world->worldData.heightMapSize, level = world->worldData.waterLevel;
  int wet = 0, dry = 0, low = 0, high = 0;
  for (int y = 1; y < n - 1; ++y)
    for (int x = 1; x < n - 1; ++x) {
      const bool under = world->worldData.heightMap[static_cast<size_t>(y) * n + x] <= level;
      const float d = c.Load(2 * x, 2 * y).x;
      (under ? low : high) += 1;
      if (under && d >= 0.05f) ++wet;
      if (!under && d < 0.05f) ++dry;
    }
  EXPECT_GT(low, 0);
  EXPECT_EQ(wet, low);
  EXPECT_EQ(dry, high);
  // The ground's wetness follows the one simulation there.
  auto* wetness = FindFirstObjectOfType<HYDRIX::HydrixWetness>();
  ASSERT_NE(wetness, nullptr);
  EXPECT_EQ(wetness->RegisteredSimulation(), sim);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
