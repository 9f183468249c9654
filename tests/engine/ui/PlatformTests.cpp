// The interface on the engine's platform: the input system feeds it, the
// render system draws what it hands over, and with OpenGL (on Mesa, without
// a display) a small panel comes out as the expected pixels.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

// Installs a platform on a bare engine and runs the interface through the real input and render
// systems. The fixture starts from EngineTest, so it builds the canvas and event system itself.
// Install has to come first, as the tests then use the systems it sets up. One test injects mouse
// events headlessly and reads the null backend's record; the other renders off screen and samples
// pixels.
class UiPlatformTest : public EngineTest {
 protected:
  // The result and the error text are also kept in the fixture, so that a test can put the reason
  // in its failure or skip message.
  bool Install(PlatformMode mode, int width, int height) {
    PlatformConfig config;
    config.mode = mode;
    config.window.width = width;
    config.window.height = height;
    std::string error;
    installed = Platform::Install(*engine, config, error);
    why = error;
    return installed;
  }
  // Clicks need both halves made here: the raycaster finds what lies under the pointer, and the
  // event system turns input into events.
  Canvas* MakeCanvas() {
    GameObject* g = GameObject::Create("Canvas");
    g->AddComponent<RectTransform>();
    auto* c = g->AddComponent<Canvas>();
    g->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    return c;
  }
  // The event has no effect on the interface until the next Frame() processes it.
  void Inject(InputEventType type, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    InputSystem::Of().Inject(e);
  }
  bool installed = false;
  std::string why;
};

}  // namespace

TEST_F(UiPlatformTest, EngineInputClicksAndTheRendererGetsTheCanvas) {
  ASSERT_TRUE(Install(PlatformMode::Headless, 320, 200)) << why;
  Canvas* canvas = MakeCanvas();
  auto* button = UiElement(*canvas->gameObject(), "Button", {100, 100}, {80, 40})->gameObject();
  button->AddComponent<Image>();
  int clicks = 0;
  button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The press and the release are handled in separate frames, and the click is counted after the
  // second.
  Frame();
  Inject(InputEventType::MouseMove, {100, 100});
  Inject(InputEventType::MouseDown, {100, 100});
  Frame();
  Inject(InputEventType::MouseUp, {100, 100});
  Frame();
  EXPECT_EQ(clicks, 1);
  auto& backend = dynamic_cast<NullRenderBackend&>(RenderSystem::Of().backend());
  EXPECT_EQ(backend.lastFrame().overlayBatches, 1);
  // One untextured image is one quad of four vertices.
  EXPECT_EQ(backend.lastFrame().overlayVertices, 4);
}

TEST_F(UiPlatformTest, APanelRendersThroughOpenGl) {
  // A machine that can't make a context skips the test instead of failing it.
  if (!Install(PlatformMode::Offscreen, 160, 120)) GTEST_SKIP() << "No OpenGL context can be made here: " << why;
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {80, 60};  // two pixels a unit
  Image* panel = UiElement(*canvas->gameObject(), "Panel", {40, 30}, {80, 60})->gameObject()->AddComponent<Image>();
  panel->color = Color(0, 0, 1, 1);
  // In pixels the square covers 30 to 50 across and 20 to 40 up. A picture turned upside down
  // would show blue at (40, 30), so the check below also fixes the row order.
  Image* square = UiElement(*canvas->gameObject(), "Square", {20, 15}, {10, 10})->gameObject()->AddComponent<Image>();
  square->color = Color(1, 0, 0, 1);
  auto* label = UiElement(*canvas->gameObject(), "Label", {60, 30}, {30, 30})->gameObject()->AddComponent<Text>();
  label->text = "I";
  label->fontSize = 24;
  label->alignment = TextAnchor::MiddleCenter;
  Frame();
  auto picture = ScreenCapture::CaptureScreenshotAsTexture(1);
  ASSERT_EQ(picture->width(), 160);
  // Alpha is left out of the comparison, and each channel may be off by up to 0.05.
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
  };
  EXPECT_TRUE(near(picture->GetPixel(40, 30), Color::red()));
  EXPECT_TRUE(near(picture->GetPixel(10, 100), Color::blue()));
  // The letter's stem stands in the middle of its box.
  int lit = 0;
  // Column 120 runs through the centre of the label, whose box spans 90 to 150. Red tells the
  // white letter from the panel, which has none.
  for (int y = 40; y < 80; ++y) lit += picture->GetPixel(120, y).r > 0.8f ? 1 : 0;
  EXPECT_GT(lit, 10);
  // Inside the label's box but left of the letter: the panel must show through there.
  EXPECT_TRUE(near(picture->GetPixel(100, 60), Color::blue()));
}
