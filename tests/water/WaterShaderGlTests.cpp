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
#include "support/EngineFixture.h"

namespace {

class WaterShaderGlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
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

}  // namespace
