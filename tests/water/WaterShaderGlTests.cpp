// The water's programs through OpenGL on Mesa's software renderer, without a
// display: each compiles, links and draws.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "water/hydrix/HydrixShader.h"

namespace {

class WaterShaderGlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
#if defined(GAME_SANITIZED)
    // With the water's programs loaded, the software driver leaves a thread
    // storage entry that the leak checker's scan cannot read, and the scan
    // crashes the run (how it lies depends on the program's layout). The
    // release build runs these draws.
    GTEST_SKIP() << "the leak checker cannot scan the GL driver's thread storage here";
#endif
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    config.window.width = 64;
    config.window.height = 64;
    std::string error;
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }
};

TEST_F(WaterShaderGlTest, EveryWaterProgramCompilesAndDraws) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform().SetPosition({0, 0, -5});
  cameraObject->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>()->type = LightType::Directional;
  for (const char* name : {"HYDRIX/Surface", "HYDRIX/Underwater", "HYDRIX/WetGround", "HYDRIX/WetTerrain"}) {
    GameObject* quad = Primitives::Create(PrimitiveType::Quad, name);
    quad->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(name));
    Frame();
    Frame();
    Object::DestroyImmediate(quad);
  }
  for (const auto& e : log->entries())
    if (e.level >= LogLevel::Warning) ADD_FAILURE() << e.message;
}

// The wetness re-binds the same template object each frame: the terrain
// must draw with its values as they are now, not as they were at its first
// draw.
TEST_F(WaterShaderGlTest, TheWetTerrainDarkensOnceItsTemplateHoldsWater) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform().SetPosition({8, 20, 8});
  cameraObject->transform().SetEulerAngles({90, 0, 0});
  cameraObject->AddComponent<Camera>()->fieldOfView = 40.0f;
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetEulerAngles({90, 0, 0});
  auto data = std::make_shared<TerrainData>();
  data->SetSize({16, 1, 16});
  std::vector<TerrainLayer> layers(1);
  layers[0].color = Color(0.8f, 0.8f, 0.8f, 1);
  data->SetTerrainLayers(layers);
  auto* terrain = GameObject::Create("Ground")->AddComponent<Terrain>();
  terrain->terrainData = data;
  auto wet = std::make_shared<Material>("HYDRIX/WetTerrain");
  terrain->materialTemplate = wet;
  Frame();
  const float dry = ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(32, 32).r;
  ASSERT_GT(dry, 0.2f);

  // Wet heights of 0 over the whole ground: fully wet.
  auto a = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) a->mutableTexels().Store(x, y, Vector4(0.5f, 0.0f, 0.0f, 1.0f));
  a->Apply();
  Matrix4x4 toPixel = Matrix4x4::zero();
  toPixel(0, 0) = 1.0f / 8.0f;
  toPixel(0, 3) = -0.5f;
  toPixel(1, 2) = 1.0f / 8.0f;
  toPixel(1, 3) = -0.5f;
  toPixel(2, 1) = 1.0f;
  toPixel(3, 3) = 1.0f;
  wet->SetTexture(HYDRIX::HydrixShader::HydrixDataA, a);
  wet->SetVector(HYDRIX::HydrixShader::HydrixCountXZ, Vector4(2, 2, 0, 0));
  wet->SetMatrix(HYDRIX::HydrixShader::HydrixMatrix, toPixel);
  terrain->materialTemplate = nullptr;
  terrain->materialTemplate = wet;
  Frame();
  const float soaked = ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(32, 32).r;
  EXPECT_NEAR(soaked, dry * 0.55f, 0.03f);
  for (const auto& e : log->entries())
    if (e.level >= LogLevel::Warning) ADD_FAILURE() << e.message;
}

}  // namespace
