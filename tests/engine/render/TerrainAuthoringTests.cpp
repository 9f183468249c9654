/*
 * Builds terrains from JSON scene text and checks the values that reach Terrain, TerrainData and
 * the tree prototypes. Each scene is registered with a builder that parses the text when the scene
 * is loaded, so errors in the text come out of LoadScene. A separate test puts a recording backend
 * under the render system, runs one frame and looks for geometry that a camera callback drew in
 * immediate mode.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/data/Json.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

using TerrainAuthoring = EngineTest;

TEST_F(TerrainAuthoring, ATerrainIsAuthoredWithItsLayersAndTreeTemplates) {
  // Registered before the load because the first prototype names it; a name that is not registered
  // makes the load throw.
  Templates::Register("AuthoredPine", [](GameObject&) {});
  const char* text = R"({"objects": [{"name": "Ground", "layer": 8, "components": [
      {"type": "Terrain", "fields": {"drawTreesAndFoliage": false, "terrainData": {
         "heightmapResolution": 65, "size": [128, 32, 128],
         "terrainLayers": [{"name": "Grass", "color": [0, 1, 0, 1]}, {"name": "Edge"}],
         "alphamapResolution": 64,
         "treePrototypes": [{"prefab": "AuthoredPine", "bendFactor": 0.5}, {"prefab": ""}]}}},
      {"type": "TerrainCollider"}]}]})";
  // The lambda copies only the pointer, which is enough because a string literal lives as long as
  // the program.
  SceneManager::RegisterScene("Authored",
                              [text](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, "authored.json"); });
  SceneManager::LoadScene("Authored");
  GameObject* ground = GameObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* terrain = ground->GetComponent<Terrain>();
  ASSERT_NE(terrain, nullptr);
  ASSERT_TRUE(terrain->terrainData);
  EXPECT_FALSE(terrain->drawTreesAndFoliage);
  const TerrainData& data = *terrain->terrainData;
  EXPECT_EQ(data.heightmapResolution(), 65);
  EXPECT_EQ(data.size(), Vector3(128, 32, 128));
  // One weight layer for each of the two authored terrain layers, though the JSON gives no
  // weights.
  ASSERT_EQ(data.alphamapLayers(), 2);
  EXPECT_EQ(data.terrainLayers()[0].name, "Grass");
  EXPECT_EQ(data.terrainLayers()[0].color, Color(0, 1, 0, 1));
  EXPECT_EQ(data.alphamapResolution(), 64);
  ASSERT_EQ(data.treePrototypes().size(), 2u);
  EXPECT_EQ(data.treePrototypes()[0].prefab.Get(), Templates::Get("AuthoredPine"));
  EXPECT_EQ(data.treePrototypes()[0].bendFactor, 0.5f);
  // An empty prefab name leaves the prototype without a prefab and is no error, unlike an unknown
  // name.
  EXPECT_EQ(data.treePrototypes()[1].prefab.Get(), nullptr);
  EXPECT_NE(ground->GetComponent<TerrainCollider>(), nullptr);
}

TEST_F(TerrainAuthoring, AnUnknownTreeTemplateIsAnError) {
  const char* text = R"({"objects": [{"components": [
      {"type": "Terrain", "fields": {"terrainData": {"treePrototypes": [{"prefab": "NoSuchTree"}]}}}]}]})";
  SceneManager::RegisterScene("BadTree",
                              [text](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, "trees.json"); });
  try {
    SceneManager::LoadScene("BadTree");
    // FAIL records the failure and returns, so a scene that loads does not end up in the catch
    // below.
    FAIL() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchTree"), std::string::npos) << e.what();
  }
}

// Draws one immediate triangle after its camera rendered.
class Marker : public Component, public CameraRenderCallbacks {
 public:
  // The pass is set before Begin, and the colour set before the vertices applies to all three of
  // them.
  void OnPostRender(Camera&) override {
    ImmediateMaterial()->SetPass(0);
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color(0.25f, 0.5f, 0.75f, 1.0f));
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)}) GL::Vertex(p);
    GL::End();
  }
};

TEST_F(TerrainAuthoring, TheRecordingBackendKeepsImmediateMeshes) {
  // Ownership passes to the render system on the next line; the raw pointer stays behind to read
  // the recorded frame.
  auto* backend = new NullRenderBackend(64, 64);
  engine->AddSystem<RenderSystem>(std::unique_ptr<RenderBackend>(backend));
  GameObject* cam = GameObject::Create("Cam");
  cam->AddComponent<Camera>();
  cam->AddComponent<Marker>();
  Frame();
  // Points into the recorded frame, so the checks run before another frame is drawn. With several
  // matches the last one wins.
  const RenderRecord::Draw* drawn = nullptr;
  for (const auto& d : backend->lastFrame().draws)
    if (d.object == "GL") drawn = &d;
  ASSERT_NE(drawn, nullptr);
  ASSERT_TRUE(drawn->immediateMesh);
  EXPECT_EQ(drawn->immediateMesh->vertices()[2], Vector3(1, 1, 0));
  EXPECT_EQ(drawn->immediateMesh->colors()[0], Color(0.25f, 0.5f, 0.75f, 1.0f));
}
