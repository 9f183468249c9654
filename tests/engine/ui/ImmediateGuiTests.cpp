// The immediate-mode label pass, recorded by the null backend.
#include <gtest/gtest.h>

#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiFixture.h"

// Registers label passes with the immediate GUI, runs a frame and reads back the labels which the
// null backend recorded for it. The fixture adds a RenderSystem to the interface test's engine so
// that there is a frame to record. A label can only be made while a pass runs, so the tests draw
// inside the callbacks and check after Frame(). The last test calls Run directly and looks at the
// draw list it returns.
class ImmediateGuiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    render = &engine->AddSystem<RenderSystem>();
  }
  // The cast is to a reference, so another kind of backend throws std::bad_cast instead of giving
  // null.
  const RenderRecord& Last() const { return dynamic_cast<NullRenderBackend&>(render->backend()).lastFrame(); }
  RenderSystem* render = nullptr;
};

TEST_F(ImmediateGuiTest, LabelsOfThePassesReachTheFrameInOrder) {
  GuiStyle red;
  red.textColor = Color::red();
  ImmediateGui& gui = ui->immediateGui();
  // The number returned is the handle that RemovePass takes. The style is captured by reference
  // and must outlive the frames that run this pass.
  int first = gui.AddPass([&](ImmediateGui& g) { g.Label(Rect(10, 20, 100, 50), "hello", red); });
  gui.AddPass([&](ImmediateGui& g) {
    EXPECT_EQ(g.screenSize(), Vector2(800, 600));
    g.Label(Rect(700, 0, 100, 600), "right", GuiStyle{});
  });
  Frame();
  ASSERT_EQ(Last().labels.size(), 2u);
  // Top-left pixels become the overlay's bottom-left ones.
  EXPECT_EQ(Last().labels[0].rect, Rect(10, 530, 100, 50));
  EXPECT_EQ(Last().labels[0].text, "hello");
  EXPECT_EQ(Last().labels[0].color, Color::red());
  EXPECT_EQ(Last().labels[1].text, "right");
  gui.RemovePass(first);
  Frame();
  // The record holds one frame's labels. If they piled up there would be three here.
  ASSERT_EQ(Last().labels.size(), 1u);
  EXPECT_EQ(Last().labels[0].text, "right");
}

TEST_F(ImmediateGuiTest, LabelIsOnlyValidInsideAPassAndAFailingPassIsReported) {
  EXPECT_THROW(ui->immediateGui().Label(Rect(0, 0, 1, 1), "x", GuiStyle{}), std::logic_error);
  // The failing pass is registered first, so the label of the second shows that the exception
  // didn't stop the ones after it.
  ui->immediateGui().AddPass([](ImmediateGui&) { throw std::runtime_error("broken pass"); });
  ui->immediateGui().AddPass([](ImmediateGui& g) { g.Label(Rect(0, 0, 10, 10), "still drawn", GuiStyle{}); });
  Frame();
  ASSERT_EQ(Last().labels.size(), 1u);
  EXPECT_EQ(log->Count(LogType::Exception), 1);
}

TEST_F(ImmediateGuiTest, GlyphsAreBuiltForBackendsThatDraw) {
  ui->immediateGui().AddPass([](ImmediateGui& g) { g.Label(Rect(0, 0, 200, 40), "Hi", GuiStyle{}); });
  auto list = ui->immediateGui().Run({800, 600}, true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->texts().size(), 1u);
  EXPECT_EQ(list->vertices().size(), 8u);  // two glyph quads
  // With false no glyph geometry is made, which suits a backend that only records labels.
  auto notesOnly = ui->immediateGui().Run({800, 600}, false);
  EXPECT_TRUE(notesOnly->vertices().empty());
}
