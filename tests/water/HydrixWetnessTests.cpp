// The wet-ground binding: the nearest simulation's wet heights reach every
// material slot of the own renderer and the listed terrains' templates.
#include <gtest/gtest.h>

#include "WaterFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Shader.h"
#include "engine/render/Terrain.h"
#include "water/hydrix/HydrixMaterial.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/HydrixWetness.h"

using namespace HYDRIX;
using S = HydrixShader;

TEST_F(WaterTest, WetnessBindsEverySlotAndTheTerrainTemplates) {
  GameObject* ground = GameObject::Create("Ground");
  auto* renderer = ground->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterials({std::make_shared<Material>("Standard"), std::make_shared<Material>("Standard")});
  auto* terrain = GameObject::Create("Terrain")->AddComponent<Terrain>();
  // A terrain without a template and the null entry in the list have to be passed over; the bare
  // one must not be given a material.
  auto bare = GameObject::Create("Bare")->AddComponent<Terrain>();
  auto templ = std::make_shared<Material>("Standard");
  terrain->materialTemplate = templ;
  auto* wetness = ground->AddComponent<HydrixWetness>();
  wetness->terrains = {terrain, bare, nullptr};

  // Nothing is bound before a simulation exists and has started.
  Frame(0.02f);
  EXPECT_EQ(wetness->RegisteredSimulation(), nullptr);
  EXPECT_EQ(templ->GetTexture(S::HydrixDataA), nullptr);

  // Unequal sides, so that a swap of the x and z counts would show in HydrixCountXZ as (5, 9).
  HydrixSimulation* s = MakeSimulation(9, 5);
  Frame(0.02f);
  EXPECT_EQ(wetness->RegisteredSimulation(), s);
  for (int slot = 0; slot < 2; ++slot) {
    // A new block for each slot, since one already filled from slot 0 could hide that slot 1 has
    // no values.
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block, slot);
    EXPECT_EQ(block.GetTexture(S::HydrixDataA), s->CurrentHydrixDataA()) << slot;
    EXPECT_TRUE(block.HasProperty(S::HydrixCountXZ)) << slot;
    EXPECT_TRUE(block.HasProperty(S::HydrixMatrix)) << slot;
  }
  // The template is the same material, re-set, with the values in it.
  EXPECT_EQ(terrain->materialTemplate, templ);
  // The renderer gets its values in a property block per slot, while for the terrain they are
  // written into the template material itself.
  EXPECT_EQ(templ->GetTexture(S::HydrixDataA), s->CurrentHydrixDataA());
  EXPECT_EQ(templ->GetVector(S::HydrixCountXZ), Vector4(9, 5, 0, 0));
  EXPECT_EQ(bare->materialTemplate, nullptr);

  // Disabled, it stops listening; enabled again, it registers anew.
  wetness->SetEnabled(false);
  // Disabling clears the registration at once, with no frame in between; after enabling, the check
  // waits for a frame.
  EXPECT_EQ(wetness->RegisteredSimulation(), nullptr);
  wetness->SetEnabled(true);
  Frame(0.02f);
  EXPECT_EQ(wetness->RegisteredSimulation(), s);
}

TEST(HydrixShaders, TheWaterProgramsAreFoundWithTheirDrawStates) {
  struct Case {
    const char* name;
    int queue;
    bool blended;
  };
  // Only the two water programs blend, and their queues of 3000 and 3001 lie above the 2000 of the
  // ground programs. The pass count is asserted first because pass(0) is read after it.
  for (Case c : {Case{"HYDRIX/Surface", 3000, true}, Case{"HYDRIX/Underwater", 3001, true},
                 Case{"HYDRIX/WetGround", 2000, false}, Case{"HYDRIX/WetTerrain", 2000, false}}) {
    std::shared_ptr<Shader> shader = Shader::Find(c.name);
    ASSERT_NE(shader, nullptr) << c.name;
    EXPECT_TRUE(shader->hasProgram()) << c.name;
    EXPECT_EQ(shader->renderQueue(), c.queue) << c.name;
    ASSERT_EQ(shader->passCount(), 1) << c.name;
    EXPECT_EQ(shader->pass(0)->state.blend == BlendMode::Alpha, c.blended) << c.name;
  }
}

TEST_F(EngineTest, TheMaterialComponentDrawsItsObjectAndTerrainsWithItsProgram) {
  struct Case {
    const char* shader;
    bool made;
  };
  for (Case c : {Case{"HYDRIX/WetTerrain", true}, Case{"HYDRIX/NoSuchProgram", false}}) {
    GameObject* g = GameObject::Create("Ground");
    // The object is switched off while the component is added and set up, so that the component
    // first becomes active at SetActive(true), with its shader name and terrains already given.
    g->SetActive(false);
    auto* renderer = g->AddComponent<MeshRenderer>();
    auto* terrain = GameObject::Create("Terrain")->AddComponent<Terrain>();
    auto* m = g->AddComponent<HydrixMaterial>();
    m->shader = c.shader;
    m->terrains = {terrain, nullptr};
    g->SetActive(true);
    // A name that finds no shader gives no material: the terrain keeps its null template, and the
    // error names both the object and the shader. The null in the terrain list must do no harm in
    // either case.
    ASSERT_EQ(m->MadeMaterial() != nullptr, c.made) << c.shader;
    if (c.made) {
      EXPECT_EQ(renderer->sharedMaterial(), m->MadeMaterial());
      EXPECT_EQ(terrain->materialTemplate, m->MadeMaterial());
      EXPECT_EQ(m->MadeMaterial()->shader()->name(), c.shader);
    } else {
      EXPECT_EQ(terrain->materialTemplate, nullptr);
      EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error,
                                         "Ground: HydrixMaterial has no shader named \"HYDRIX/NoSuchProgram\""));
    }
  }
}
