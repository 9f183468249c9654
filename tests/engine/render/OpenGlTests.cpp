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
#include "engine/render/Projector.h"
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
                        // Coordinates count from the left: in the 16 wide target used below, x
                        // from 0 to 7 is magenta and 8 to 15 yellow.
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
  // The picture test reads its second frame, so the list has to be handed over again for that
  // frame too. It is the same shared list each time, filled once by the test.
  void LateUpdate() override { RenderSystem::Of().SubmitOverlay(list); }
};

class OpenGlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    // The pixel positions in these tests rest on this size: the middle of the picture is (48, 32),
    // and y counts from the bottom.
    config.window.width = 96;
    config.window.height = 64;
    std::string error;
    // A skip in SetUp also keeps the test body from running, so a machine without OpenGL reports
    // skipped tests and not failures.
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }

  // From 10 away, a 40 degree view shows 10 × tan 20° = 3.64 units above and below the middle.
  // That makes 32 / 3.64, or about 8.8 pixels, for each unit at z = 0; changing the distance or
  // the angle moves what the tests sample.
  Camera* MakeCamera(const Color& background) {
    GameObject* g = GameObject::Create("Camera");
    g->transform().SetPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    c->fieldOfView = 40.0f;
    return c;
  }

  // This colour does not depend on lights, so tests can compare pixels with it directly.
  static std::shared_ptr<Material> Unlit(const Color& c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
  }
};

// The tolerance of 0.02 is about five steps of an 8-bit channel. Alpha is not compared.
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

  // The overlay is placed in pixels, so it covers 0 to 8 from the bottom left corner whatever the
  // camera shows.
  GameObject::Create("Hud")->AddComponent<Hud>()->list->AddQuad(Rect(0, 0, 8, 8), Color::green());
  Frame();

  // The process id keeps test runs going on at the same time from writing to one file.
  auto file = std::filesystem::temp_directory_path() / ("gl-scene-" + std::to_string(::getpid()) + ".png");
  ScreenCapture::CaptureScreenshot(file, 1);
  Frame();  // written at the end of the frame
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Removed before the assertions, so a failing one leaves no file behind.
  std::filesystem::remove(file);
  TexelBuffer png;
  ASSERT_TRUE(ImageCodec::Decode(bytes, png));
  ASSERT_EQ(png.width(), 96);
  ASSERT_EQ(png.height(), 64);
  ExpectColor(Color(png.Load(48, 32)), Color::red(), "the box in the middle");
  ExpectColor(Color(png.Load(90, 60)), Color::blue(), "the background in a corner");
  ExpectColor(Color(png.Load(3, 3)), Color::green(), "the overlay at the bottom left");
  // The quad's middle lies 2.4 units to the right, about 21 pixels, and it reaches some 6.6 pixels
  // to each side, so 24 falls inside it and clear of the box.
  Color quad(png.Load(48 + 24, 32));
  EXPECT_GT(quad.r, 0.6f) << "the lit quad faces the light";
  // White light on a white surface gives equal red and blue. The blue background would fail both
  // this and the check above.
  EXPECT_NEAR(quad.r, quad.b, 0.02f);
}

TEST_F(OpenGlTest, CameraTexturesReadBackAndKernelTexturesDraw) {
  Camera* cam = MakeCamera(Color(0, 0, 0, 1));
  auto target = std::make_shared<RenderTexture>(32, 32, 24);
  cam->targetTexture = target;
  GameObject* box = Primitives::Create(PrimitiveType::Cube, "Box");
  box->GetComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color(0, 1, 1, 1)));
  Frame();
  // The box was drawn into the texture by the GPU, so loading a texel has to fetch the result back
  // first.
  ExpectColor(Color(target->texels().Load(16, 16)), Color(0, 1, 1, 1), "the box, drawn on the GPU, read back");
  ExpectColor(Color(target->texels().Load(1, 1)), Color::black(), "the camera's background");

  // A texture written by a C++ pass, then shown on a quad by the GPU.
  cam->targetTexture = nullptr;
  Object::Destroy(box);
  auto data = std::make_shared<RenderTexture>(16, 16, 0);
  Material stripes("Test/Stripes");
  // Here the data goes the other way: the pass writes the texels in C++, and the GPU must receive
  // them before the quad is drawn.
  Graphics::Blit(nullptr, data, stripes, 0);
  auto shown = std::make_shared<Material>("Unlit/Texture");
  shown->SetMainTexture(data);
  data->filterMode = FilterMode::Point;
  GameObject* quad = Primitives::Create(PrimitiveType::Quad, "Screen");
  // About 10.9 by 7.3 units are in view, so a 12 by 12 quad fills the picture and the stripes meet
  // in its middle, between the samples at 30 and 66.
  quad->transform().SetLocalScale({12, 12, 1});
  quad->GetComponent<MeshRenderer>()->SetSharedMaterial(shown);
  Frame();
  auto picture = ScreenCapture::CaptureScreenshotAsTexture();
  ExpectColor(picture->GetPixel(30, 32), Color(1, 0, 1, 1), "the left of the data texture");
  ExpectColor(picture->GetPixel(66, 32), Color(1, 1, 0, 1), "the right of the data texture");
}

TEST_F(OpenGlTest, TerrainsBlendTheirLayers) {
  Camera* cam = MakeCamera(Color(0, 0, 0, 1));
  // Above the middle of the 16 by 16 ground and turned 90 degrees to look straight down. The sun
  // is turned the same way, so it shines straight onto the ground.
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
  // The weights start at zero, and the loop gives each texel the full weight of one layer: the
  // first for x below 8, the second from there on.
  AlphamapBlock half{16, 16, 2, std::vector<float>(16 * 16 * 2)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) half.at(x, y, x < 8 ? 0 : 1) = 1.0f;
  data->SetAlphamaps(0, 0, half);
  GameObject::Create("Ground")->AddComponent<Terrain>()->terrainData = data;
  Frame();
  auto picture = ScreenCapture::CaptureScreenshotAsTexture();
  // From a height of about 20 a unit is some 4.4 pixels, so these samples lie near x = 5 and x =
  // 11, three units to each side of the border.
  Color left = picture->GetPixel(35, 32), right = picture->GetPixel(61, 32);
  EXPECT_GT(left.r, 0.3f);
  EXPECT_LT(left.g, 0.05f);
  EXPECT_GT(right.g, 0.3f);
  EXPECT_LT(right.r, 0.05f);
}

// A projector looks the same whether a lit program draws it with its
// surface (the left quad: white by emission alone) or it draws a pass of
// its own over a surface that cannot (the right quad, unlit white).
TEST_F(OpenGlTest, AProjectorLooksTheSameDrawnWithTheSurfaceOrInItsOwnPass) {
  MakeCamera(Color(0, 0, 1, 1));
  auto lit = std::make_shared<Material>("Standard");
  // Black reflects nothing and the scene has no light, so the white seen on this quad is its
  // emission. That makes it match the unlit white one.
  lit->SetColor(Color::black());
  lit->SetColor("_EmissionColor", Color::white());
  GameObject* left = Primitives::Create(PrimitiveType::Quad, "Left");
  left->transform().SetPosition({-1.5f, 0, 0});
  left->transform().SetLocalScale({2.5f, 2.5f, 1});
  left->GetComponent<MeshRenderer>()->SetSharedMaterial(lit);
  GameObject* right = Primitives::Create(PrimitiveType::Quad, "Right");
  right->transform().SetPosition({1.5f, 0, 0});
  right->transform().SetLocalScale({2.5f, 2.5f, 1});
  right->GetComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color::white()));
  auto picture = std::make_shared<Texture2D>(4, 4);
  // Red at half alpha tells the two shaders apart: Light is expected to give white mixed halfway
  // with red, Multiply an even grey in which the red does not show.
  picture->SetPixels(std::vector<Color>(16, Color(1, 0, 0, 0.5f)));
  picture->Apply();
  GameObject* g = GameObject::Create("Projector");
  g->transform().SetPosition({0, 0, -5});
  auto* projector = g->AddComponent<Projector>();
  projector->orthographic = true;
  // Wide enough to cover both quads, which reach from x = -2.75 to 2.75, with the picture's even
  // colour.
  projector->orthographicSize = 4.0f;
  struct Case {
    const char* shader;
    Color seen;
  };
  for (const Case& c :
       {Case{"Projector/Light", Color(1, 0.5f, 0.5f, 1)}, Case{"Projector/Multiply", Color(0.5f, 0.5f, 0.5f, 1)}}) {
    projector->material = std::make_shared<Material>(c.shader);
    projector->material->SetTexture("_ShadowTex", picture);
    projector->material->SetColor(Color::white());
    Frame();
    auto frame = ScreenCapture::CaptureScreenshotAsTexture();
    // Pixel 30 lies on the left quad and 66 on the right, 18 to each side of the middle. Both must
    // show the same colour.
    ExpectColor(frame->GetPixel(30, 32), c.seen, c.shader);
    ExpectColor(frame->GetPixel(66, 32), c.seen, c.shader);
  }
}

// A point light lights each pixel by its own distance: a quad's middle,
// near the light, is brighter than its corners, though the four corners
// (its only vertices) are equally far.
TEST_F(OpenGlTest, PointLightsLightEachPixel) {
  MakeCamera(Color(0, 0, 0, 1));
  GameObject* quad = Primitives::Create(PrimitiveType::Quad, "Wall");
  quad->transform().SetLocalScale({6, 6, 1});
  GameObject* bulb = GameObject::Create("Bulb");
  // The light hangs 0.5 in front of the quad's middle. The corners are √(3² + 3² + 0.5²) = 4.3
  // away, beyond the range of 4, so light worked out at the corners alone would leave the whole
  // quad dark.
  bulb->transform().SetPosition({0, 0, -0.5f});
  auto* light = bulb->AddComponent<Light>();
  light->type = LightType::Point;
  light->range = 4.0f;
  Frame();
  auto frame = ScreenCapture::CaptureScreenshotAsTexture();
  // 14 pixels are about 1.6 units, so the second sample is some 2.3 from the light: still in
  // range, but well dimmer than the middle.
  const Color middle = frame->GetPixel(48, 32), aside = frame->GetPixel(48 + 14, 32 + 14);
  EXPECT_GT(middle.r, 0.3f);
  EXPECT_LT(aside.r, middle.r - 0.2f);
}

}  // namespace
