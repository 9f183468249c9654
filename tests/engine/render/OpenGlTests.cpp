// Real frames through OpenGL on Mesa's software renderer, without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Kernel.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

[[maybe_unused]] const ShaderRegistration stripes([] {
  ShaderDefinition d;
  d.name = "Test/Stripes";
  // Left half magenta, right half yellow.
  d.passes.push_back({"",
                      {},
                      PerTexel([](const KernelContext& k, int x, int, Vector4* out) {
                        out[0] = x < k.width() / 2 ? Vector4(1, 0, 1, 1) : Vector4(1, 1, 0, 1);
                      }),
                      nullptr});
  return d;
});

// Submits its 2D list every frame, as interface code does.
class Hud : public Component {
 public:
  std::shared_ptr<DrawList2D> list = std::make_shared<DrawList2D>();

 protected:
  void LateUpdate() override { RenderSystem::Of().SubmitOverlay(list); }
};

class OpenGlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    config.window.width = 96;
    config.window.height = 64;
    std::string error;
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }

  Camera* MakeCamera(const Color& background) {
    GameObject* g = GameObject::Create("Camera");
    g->transform().SetPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    c->fieldOfView = 40.0f;
    return c;
  }

  static std::shared_ptr<Material> Unlit(const Color& c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
  }
};

void ExpectColor(const Color& got, const Color& want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 0.02f) << where;
  EXPECT_NEAR(got.g, want.g, 0.02f) << where;
  EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

TEST_F(OpenGlTest, ASmallSceneRendersToAPngWithItsColours) {
  MakeCamera(Color(0, 0, 1, 1));
  GameObject* box = Primitives::Create(PrimitiveType::Cube, "Box");
  box->GetComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color::red()));
  box->transform().SetEulerAngles({20, 30, 0});

  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetEulerAngles({0, 0, 0});  // shining along +Z, onto the faces turned to the camera
  GameObject* lit = Primitives::Create(PrimitiveType::Quad, "Lit");
  lit->transform().SetPosition({2.4f, 0, 0});
  lit->transform().SetLocalScale({1.5f, 1.5f, 1.5f});

  GameObject::Create("Hud")->AddComponent<Hud>()->list->AddQuad(Rect(0, 0, 8, 8), Color::green());
  Frame();

  auto file = std::filesystem::temp_directory_path() / ("gl-scene-" + std::to_string(::getpid()) + ".png");
  ScreenCapture::CaptureScreenshot(file, 1);
  Frame();  // written at the end of the frame
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  TexelBuffer png;
  ASSERT_TRUE(ImageCodec::Decode(bytes, png));
  ASSERT_EQ(png.width(), 96);
  ASSERT_EQ(png.height(), 64);
  ExpectColor(Color(png.Load(48, 32)), Color::red(), "the box in the middle");
  ExpectColor(Color(png.Load(90, 60)), Color::blue(), "the background in a corner");
  ExpectColor(Color(png.Load(3, 3)), Color::green(), "the overlay at the bottom left");
  Color quad(png.Load(48 + 24, 32));
  EXPECT_GT(quad.r, 0.6f) << "the lit quad faces the light";
  EXPECT_NEAR(quad.r, quad.b, 0.02f);
}

TEST_F(OpenGlTest, CameraTexturesReadBackAndKernelTexturesDraw) {
  Camera* cam = MakeCamera(Color(0, 0, 0, 1));
  auto target = std::make_shared<RenderTexture>(32, 32, 24);
  cam->targetTexture = target;
  GameObject* box = Primitives::Create(PrimitiveType::Cube, "Box");
  box->GetComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color(0, 1, 1, 1)));
  Frame();
  ExpectColor(Color(target->texels().Load(16, 16)), Color(0, 1, 1, 1), "the box, drawn on the GPU, read back");
  ExpectColor(Color(target->texels().Load(1, 1)), Color::black(), "the camera's background");

  // A texture written by a C++ pass, then shown on a quad by the GPU.
  cam->targetTexture = nullptr;
  Object::Destroy(box);
  auto data = std::make_shared<RenderTexture>(16, 16, 0);
  Material stripes("Test/Stripes");
  Graphics::Blit(nullptr, data, stripes, 0);
  auto shown = std::make_shared<Material>("Unlit/Texture");
  shown->SetMainTexture(data);
  data->filterMode = FilterMode::Point;
  GameObject* quad = Primitives::Create(PrimitiveType::Quad, "Screen");
  quad->transform().SetLocalScale({12, 12, 1});
  quad->GetComponent<MeshRenderer>()->SetSharedMaterial(shown);
  Frame();
  auto picture = ScreenCapture::CaptureScreenshotAsTexture();
  ExpectColor(picture->GetPixel(30, 32), Color(1, 0, 1, 1), "the left of the data texture");
  ExpectColor(picture->GetPixel(66, 32), Color(1, 1, 0, 1), "the right of the data texture");
}

TEST_F(OpenGlTest, TerrainsBlendTheirLayers) {
  Camera* cam = MakeCamera(Color(0, 0, 0, 1));
  cam->transform().SetPosition({8, 20, 8});
  cam->transform().SetEulerAngles({90, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetEulerAngles({90, 0, 0});
  auto data = std::make_shared<TerrainData>();
  data->SetSize({16, 1, 16});
  std::vector<TerrainLayer> layers(2);
  layers[0].color = Color(0.5f, 0, 0, 1);
  layers[1].color = Color(0, 0.5f, 0, 1);
  data->SetTerrainLayers(layers);
  AlphamapBlock half{16, 16, 2, std::vector<float>(16 * 16 * 2)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) half.at(x, y, x < 8 ? 0 : 1) = 1.0f;
  data->SetAlphamaps(0, 0, half);
  GameObject::Create("Ground")->AddComponent<Terrain>()->terrainData = data;
  Frame();
  auto picture = ScreenCapture::CaptureScreenshotAsTexture();
  Color left = picture->GetPixel(35, 32), right = picture->GetPixel(61, 32);
  EXPECT_GT(left.r, 0.3f);
  EXPECT_LT(left.g, 0.05f);
  EXPECT_GT(right.g, 0.3f);
  EXPECT_LT(right.r, 0.05f);
}

}  // namespace
