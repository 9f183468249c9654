// The height-fog and CRT camera effects: their maths, one recorded pass
// each with the null backend, and what they draw through OpenGL.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

// Below height - falloff, here 6, the thickness is the full density; from there it falls in a
// straight line to zero at height. At y = 8 half of the falloff is left: 0.2 * (10 - 8) / 4 = 0.1.
TEST(HeightFogMaths, ThicknessFallsOffLinearlyAboveTheFullDepth) {
  HeightFog fog;
  fog.density = 0.2f;
  fog.height = 10.0f;
  fog.falloff = 4.0f;
  struct Case {
    float y, thickness;
  };
  for (Case c : {Case{-5, 0.2f}, Case{6, 0.2f}, Case{8, 0.1f}, Case{10, 0.0f}, Case{50, 0.0f}})
    EXPECT_NEAR(fog.Thickness(c.y), c.thickness, 1e-6f) << c.y;
  // The fog gathers exponentially along the path: density 0.2 times length 10 is 2, so the amount
  // is 1 - e^-2, about 0.865.
  EXPECT_NEAR(fog.Amount({0, 0, 0}, {0, 0, 10}), 1.0f - std::exp(-2.0f), 1e-5f);  // 10 units at full density
  EXPECT_EQ(fog.Amount({0, 20, 0}, {0, 20, 100}), 0.0f);                          // above the fog
  // No density must give exactly zero, even over a long path down in the fog, hence the exact
  // comparison.
  fog.density = 0.0f;
  EXPECT_EQ(fog.Amount({0, 0, 0}, {0, 0, 100}), 0.0f);
}

// Darkness takes a screen position and a value for the row's place in the scan-line wave. A fade
// of one overrides both the lines and the corners.
TEST(CrtMaths, FadeOneIsBlackAndZeroKeepsTheMiddleOfABrightRow) {
  CrtEffect crt;
  crt.fade = 1.0f;
  EXPECT_EQ(crt.Darkness(0.5f, 0.5f, 0.5f), 1.0f);
  crt.fade = 0.0f;
  EXPECT_NEAR(crt.Darkness(0.5f, 0.5f, 0.5f), 0.0f, 1e-6f);  // sin(π/2): a bright row, no corner
  EXPECT_GT(crt.Darkness(0.0f, 0.0f, 0.5f), 0.0f);           // the corners darken
}

// Puts the effects on a camera at z = -10 that looks towards the origin, where the box of the
// drawing tests stands.
class CameraEffectTest : public EngineTest {
 protected:
  Camera* MakeCamera() {
    GameObject* g = GameObject::Create("Camera");
    g->transform().SetPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    // The background is pure blue, so red in a captured pixel can only come from the box and green
    // only from the fog.
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0, 0, 1, 1);
    c->fieldOfView = 40.0f;
    return c;
  }
  GameObject* RedBox() {
    GameObject* box = Primitives::Create(PrimitiveType::Cube, "Box");
    // An unlit shader keeps the box's red independent of lights, of which these scenes have none.
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(Color::red());
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    return box;
  }
};

// The passes must come out in the order fog, then CRT, so that the scan lines and the fade also
// apply to the fogged picture.
TEST_F(CameraEffectTest, EachEnabledEffectIsOnePassOfItsCamera) {
  Camera* camera = MakeCamera();
  auto* fog = camera->gameObject()->AddComponent<HeightFog>();
  auto* crt = camera->gameObject()->AddComponent<CrtEffect>();
  auto& backend = dynamic_cast<NullRenderBackend&>(RenderSystem::Of().backend());
  struct Case {
    bool fog, crt;
    std::vector<std::string> passes;
  };
  for (const Case& c : {Case{true, true, {"Hidden/HeightFog", "Hidden/CRT"}}, Case{false, true, {"Hidden/CRT"}},
                        Case{false, false, {}}}) {
    // The same two components are switched between frames, so a disabled effect has to drop out of
    // the very next frame's record.
    fog->SetEnabled(c.fog);
    crt->SetEnabled(c.crt);
    Frame();
    std::vector<std::string> got;
    for (const auto& p : backend.lastFrame().passes) {
      got.push_back(p.shader);
      EXPECT_EQ(p.target, "Screen");
    }
    EXPECT_EQ(got, c.passes);
  }
}

// Below "Medium" the fog and the CRT's scan lines are left out; the fade
// stays; an effect's own level holds over the game's; a pass that would
// show nothing is not drawn at any level.
TEST_F(CameraEffectTest, LowQualityLeavesOutTheCostlyPartsButKeepsTheFade) {
  Camera* camera = MakeCamera();
  auto* fog = camera->gameObject()->AddComponent<HeightFog>();
  auto* crt = camera->gameObject()->AddComponent<CrtEffect>();
  auto& backend = dynamic_cast<NullRenderBackend&>(RenderSystem::Of().backend());
  struct Case {
    int game, own;
    float fade;
    std::vector<std::string> passes;
  };
  // An own level of -1 follows the game's level; any other value here replaces it. So own 2 draws
  // both passes in a game at level 1, and own 0 draws neither in a game at level 5. With game
  // level 1 and a fade of 0.5, the CRT pass alone remains.
  for (const Case& c :
       {Case{3, -1, 0.0f, {"Hidden/HeightFog", "Hidden/CRT"}}, Case{1, -1, 0.0f, {}}, Case{1, -1, 0.5f, {"Hidden/CRT"}},
        Case{1, 2, 0.0f, {"Hidden/HeightFog", "Hidden/CRT"}}, Case{5, 0, 0.0f, {}}}) {
    QualitySettings::SetQualityLevel(c.game);
    fog->quality = crt->quality = c.own;
    crt->fade = c.fade;
    Frame();
    std::vector<std::string> got;
    for (const auto& p : backend.lastFrame().passes) got.push_back(p.shader);
    EXPECT_EQ(got, c.passes) << "game " << c.game << ", own " << c.own << ", fade " << c.fade;
  }
  crt->quality = 0;
  crt->fade = 0.0f;
  EXPECT_EQ(crt->Darkness(0.0f, 0.0f, 0.0f), 0.0f) << "no scan lines, no corners";
  // The level is now high and both effects are still enabled, so the passes can only be missing
  // because the settings themselves leave no visible result.
  crt->scanlines = 0.0f;
  crt->quality = 5;
  fog->density = 0.0f;
  Frame();
  EXPECT_TRUE(backend.lastFrame().passes.empty()) << "nothing to show";
}

// Runs the same camera through a real OpenGL context and judges the effects by the colour of one
// pixel.
class CameraEffectGlTest : public CameraEffectTest {
 protected:
  // The base set-up comes first because Install needs the engine it makes. Skipping here also
  // keeps the test body from running without a context.
  void SetUp() override {
    CameraEffectTest::SetUp();
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    config.window.width = 64;
    config.window.height = 48;
    std::string error;
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }
  // Draws a frame before capturing, so changes made since the last call are visible. Pixel (32,
  // 24) is the centre of the 64 by 48 window; a new window size needs new coordinates.
  Color Middle() {
    Frame();
    auto frame = RenderSystem::Of().CaptureFrame();
    return frame->GetPixel(32, 24);
  }
};

TEST_F(CameraEffectGlTest, FogCoversTheGeometryBelowItsHeightAndCrtFadesToBlack) {
  Camera* camera = MakeCamera();
  RedBox();
  Color plain = Middle();
  EXPECT_GT(plain.r, 0.9f);

  auto* fog = camera->gameObject()->AddComponent<HeightFog>();
  fog->color = Color::green();
  // Camera and box both lie near y = 0, below 5 - 1 = 4, so the whole path runs through fog of
  // full density.
  fog->density = 50.0f;  // opaque within a fraction of a unit
  fog->height = 5.0f;
  fog->falloff = 1.0f;
  Color fogged = Middle();
  EXPECT_LT(fogged.r, 0.05f);
  EXPECT_GT(fogged.g, 0.95f);
  // Only the height changes, so the return of the red shows that height alone decides where the
  // fog lies.
  fog->height = -5.0f;  // the box stands above the fog now
  Color clear = Middle();
  EXPECT_GT(clear.r, 0.9f);
  EXPECT_LT(clear.g, 0.05f);

  // The picture is red again before the fade, so a black pixel is the work of the CRT effect.
  auto* crt = camera->gameObject()->AddComponent<CrtEffect>();
  crt->fade = 1.0f;
  Color off = Middle();
  EXPECT_LT(off.r + off.g + off.b, 0.02f);
}

TEST_F(CameraEffectTest, TheColourSwitchDrawsOnlyAPresetThatTints) {
  Camera* camera = MakeCamera();
  auto* tint = camera->gameObject()->AddComponent<ColorSwitching>();
  tint->presets = {Color::white(), Color(1.0f, 0.5f, 0.2f, 1.0f)};
  auto& backend = dynamic_cast<NullRenderBackend&>(RenderSystem::Of().backend());
  struct Case {
    int preset;
    size_t passes;
  };
  // White would multiply by one and change nothing, so preset 0 draws no pass. Indices 2 and -1
  // lie outside the two presets and must be ignored rather than read.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{-1, 0}}) {
    tint->preset = c.preset;
    Frame();
    EXPECT_EQ(backend.lastFrame().passes.size(), c.passes) << c.preset;
    if (c.passes) {
      EXPECT_EQ(backend.lastFrame().passes[0].shader, "Hidden/ColorSwitch");
    }
  }
}

TEST_F(CameraEffectGlTest, TheColourSwitchMultipliesThePicture) {
  Camera* camera = MakeCamera();
  RedBox();
  auto* tint = camera->gameObject()->AddComponent<ColorSwitching>();
  // The preset index is left at its default, which has to select this single entry. The box's red
  // (1, 0, 0) times the tint gives (0.5, 0, 0).
  tint->presets = {Color(0.5f, 1.0f, 1.0f, 1.0f)};
  Color tinted = Middle();
  EXPECT_NEAR(tinted.r, 0.5f, 0.05f);
  EXPECT_LT(tinted.g, 0.05f);
}
