// The City scene's authored water: after the scene's start has made the
// world, the water is filled to the water line and stands in the low
// columns, drawn by a surface over the whole map; the level keeper, the
// tree removal, the leak's fluid and the dam's blocker layer are wired.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Terrain.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameStateRecord.h"
#include "support/EngineFixture.h"
#include "support/SceneTutorials.h"
#include "toolkit/effects/EffectManager.h"
#include "water/glue/FluidManager.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/glue/RemoveFluidOnTree.h"
#include "water/hydrix/HydrixFluid.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSurface.h"
#include "water/hydrix/HydrixWetness.h"
#include "world/terrain/WorldBehaviour.h"

using CityWaterScene = EngineTest;

TEST_F(CityWaterScene, TheSceneFillsItsMapToTheWaterLine) {
  Random::InitState(12345);
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  auto* manager = FindFirstObjectOfType<FluidManager>();
  auto* sim = FindFirstObjectOfType<HYDRIX::HydrixSimulation>();
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(sim, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(manager->hydrixSimulation.Get(), sim);
  ASSERT_NE(manager->fillLineHydrixModifier.Get(), nullptr);
  EXPECT_EQ(manager->fillLineHydrixModifier.Get()->apply, HYDRIX::ApplyType::Manually);
  // The sea's own colour and surface values; without a fluid the water would
  // take whatever the last stamp left.
  EXPECT_NE(manager->fillLineHydrixModifier.Get()->Fluid(), nullptr);
  EXPECT_NE(FindFirstObjectOfType<HYDRIX::HydrixSurface>(), nullptr);
  // Meteors and waterspouts add water through the scene's effect service.
  auto* effects = FindFirstObjectOfType<EffectManager>();
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(effects->effectTemplates.ContainsKey(EffectType::HydrixAddFluid));
  // The level start fills the water once the city stands.
  bool started = false;
  GameStateRecord* state = DependencyLocator::Locate<GameStateRecord>().Get();
  ASSERT_NE(state, nullptr);
  state->OnInitialized.Add([&started] { started = true; });
  for (int i = 0; i < 600 && !started; ++i) Frames(1);
  ASSERT_TRUE(started);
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
  // Drawn: the surface, the box and the wet terrain with the water's programs.
  auto* terrain = FindFirstObjectOfType<Terrain>();
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(terrain->materialTemplate, nullptr);
  EXPECT_EQ(terrain->materialTemplate->shader()->name(), "HYDRIX/WetTerrain");
  EXPECT_EQ(terrain->materialTemplate->GetTexture(HYDRIX::HydrixShader::HydrixDataA), sim->CurrentHydrixDataA());
  for (const char* name : {"Water Surface", "Underwater"}) {
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name;
    auto* r = g->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial()) << name;
    EXPECT_EQ(r->sharedMaterial()->shader()->name(),
              std::string("HYDRIX/") + (g->name() == "Underwater" ? "Underwater" : "Surface"));
  }
  // The tree removal drains a tile once; the leak's fluid is there to switch to.
  auto* trees = FindFirstObjectOfType<RemoveFluidOnTree>();
  ASSERT_NE(trees, nullptr);
  EXPECT_EQ(trees->world.Get(), world);
  ASSERT_NE(trees->removeFluidTemplate.Get(), nullptr);
  auto* removal = trees->removeFluidTemplate.Get()->GetComponent<HYDRIX::HydrixModifier>();
  ASSERT_NE(removal, nullptr);
  EXPECT_TRUE(removal->RemovesFluid());
  EXPECT_EQ(removal->apply, HYDRIX::ApplyType::Once);
  GameObject* leakFluid = GameObject::Find("Leak Fluid");
  ASSERT_NE(leakFluid, nullptr);
  EXPECT_NE(leakFluid->GetComponent<HYDRIX::HydrixFluid>(), nullptr);

  // The level keeper takes its baseline from its area over the filled map.
  auto* keeper = FindFirstObjectOfType<MaintainFluidLevel>();
  ASSERT_NE(keeper, nullptr);
  ASSERT_NE(keeper->hydrixSampleArea.Get(), nullptr);
  for (int i = 0; i < 200 && keeper->baselineFluidVolume == 0.0f; ++i) Frames(1);
  EXPECT_GT(keeper->baselineFluidVolume, 0.0f);
  EXPECT_NEAR(keeper->baselineFluidVolume, keeper->hydrixSampleArea.Get()->totalFluidVolume,
              1e-3f * keeper->baselineFluidVolume);
  EXPECT_FALSE(keeper->hydrixModifier.Get()->enabled());

  // A planted tree drains its tile once (here the deepest tile of the sea).
  City::MapTile deepest(1, 1);
  for (int y = 0; y < world->tileMapSize(); ++y)
    for (int x = 0; x < world->tileMapSize(); ++x)
      if (world->GetHeightInSteps(x, y) < world->GetHeightInSteps(deepest.x, deepest.y)) deepest = City::MapTile(x, y);
  const double before = [&] {
    double sum = 0.0;
    for (float v : sim->CurrentHydrixDataC()->texels().data()) sum += v;
    return sum;
  }();
  trees->OnTreePlanted(deepest);
  Frames(3);
  double after = 0.0;
  for (float v : sim->CurrentHydrixDataC()->texels().data()) after += v;
  EXPECT_LT(after, before - 4.0) << "about 2 deep over a tile of 2 x 2";
  EXPECT_GT(after, before - 40.0);

  // The dam's water blocker: a collider on the Water layer is ground to the
  // water once the ground is read again, and no longer when it is hidden.
  int bx = -1, by = -1;
  for (int y = 2; y < n - 2 && bx < 0; ++y)
    for (int x = 2; x < n - 2 && bx < 0; ++x)
      if (world->worldData.heightMap[static_cast<size_t>(y) * n + x] <= level) bx = 2 * x, by = 2 * y;
  ASSERT_GE(bx, 0);
  const float ground = sim->CurrentHydrixDataA()->texels().Load(bx, by).x;
  GameObject* dam = GameObject::Create("Dam Blocker");
  dam->SetLayer(4);
  const Vector3 at = sim->GetPixelToWorldMatrix().MultiplyPoint3x4(Vector3(bx, by, 0));
  dam->transform().SetPosition(Vector3(at.x, 100.0f, at.z));
  dam->AddComponent<BoxCollider>()->SetSize(Vector3(3, 200, 3));
  auto refresh = [&] {
    manager->Refresh();
    for (int i = 0; i < 100 && manager->AwaitingRefresh(); ++i) Frames(1);
    ASSERT_FALSE(manager->AwaitingRefresh());
    Frames(1);
  };
  refresh();
  EXPECT_GT(sim->CurrentHydrixDataA()->texels().Load(bx, by).x, ground + 10.0f);
  dam->SetActive(false);
  refresh();
  EXPECT_NEAR(sim->CurrentHydrixDataA()->texels().Load(bx, by).x, ground, 1e-3f);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
