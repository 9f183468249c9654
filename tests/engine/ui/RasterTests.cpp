// What a small panel looks like: its recorded draw commands painted into a
// picture on the CPU (solid quads, a clipped bar and a glyph from the atlas).
#include <gtest/gtest.h>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiRasterizer.h"

namespace {

Image* Solid(GameObject& parent, const char* name, Vector2 centre, Vector2 size, Color c) {
  Image* image = UiElement(parent, name, centre, size)->gameObject()->AddComponent<Image>();
  image->color = c;
  return image;
}

bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

}  // namespace

TEST_F(UiTest, APanelRasterisesToTheExpectedPixels) {
  ui->SetScreenSize({200, 100});
  Frame();
  GameObject& root = *canvas->gameObject();
  const Color background(0.1f, 0.1f, 0.1f, 1), red(1, 0, 0, 1), green(0, 1, 0, 1);
  Solid(root, "Background", {100, 50}, {200, 100}, background);
  Solid(root, "Square", {50, 50}, {40, 40}, red);
  RectTransform* viewport = UiElement(root, "Viewport", {150, 80}, {40, 20});
  viewport->gameObject()->AddComponent<RectMask2D>();
  Solid(*viewport->gameObject(), "Bar", {20, 10}, {200, 10}, green);
  auto* label = UiElement(root, "Label", {150, 30}, {100, 60})->gameObject()->AddComponent<Text>();
  label->text = "H";
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;

  std::vector<std::shared_ptr<DrawList2D>> lists;
  for (const auto& s : ui->BuildDrawLists().screen) lists.push_back(s.list);
  auto picture = UiRasterizer::Rasterize(lists, 200, 100);
  auto at = [&](int x, int y) { return picture->GetPixel(x, y); };
  EXPECT_TRUE(Near(at(50, 50), red));
  EXPECT_TRUE(Near(at(31, 31), red));
  EXPECT_TRUE(Near(at(29, 50), background));
  EXPECT_TRUE(Near(at(5, 95), background));
  // The bar shows only inside its viewport.
  EXPECT_TRUE(Near(at(150, 80), green));
  EXPECT_TRUE(Near(at(125, 80), background));
  EXPECT_TRUE(Near(at(175, 80), background));
  // The letter is white where its stems are, and only near the middle.
  int white = 0, stray = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 100; x < 200; ++x) {
      bool lit = at(x, y).r > 0.8f;
      white += lit ? 1 : 0;
      stray += lit && (x < 125 || x >= 175) ? 1 : 0;
    }
  EXPECT_GT(white, 100);
  EXPECT_EQ(stray, 0);
}
