// Gamepad and keyboard navigation: moves between controls laid out in a
// grid, repeating while the stick is held, explicit targets, submit.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiFixture.h"

namespace {

class GridNavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RectTransform* panel = Element("Menu", {400, 300}, {330, 330});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {15, 15};
    for (int i = 0; i < 9; ++i) {
      RectTransform* cell = Element(*panel->gameObject(), "Button " + std::to_string(i), {}, {10, 10});
      cell->gameObject()->AddComponent<Image>();
      auto* b = cell->gameObject()->AddComponent<Button>();
      b->onClick.AddListener([this, i] { clicked.push_back(i); });
      buttons.push_back(b);
    }
    Frame();  // lays the grid out
    events->SetSelectedGameObject(buttons[0]->gameObject());
  }
  int Selected() const {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (events->currentSelectedGameObject() == buttons[i]->gameObject()) return static_cast<int>(i);
    return -1;
  }
  std::vector<Button*> buttons;
  std::vector<int> clicked;
};

}  // namespace

TEST_F(GridNavigationTest, TheGridIsLaidOutRowByRowFromTheTopLeft) {
  EXPECT_EQ(buttons[0]->GetComponent<RectTransform>()->WorldRect(), Rect(235, 365, 100, 100));
  EXPECT_EQ(buttons[5]->GetComponent<RectTransform>()->WorldRect(), Rect(465, 250, 100, 100));
}

TEST_F(GridNavigationTest, MovesGoToTheNeighbourInThatDirection) {
  struct Step {
    Vector2 stick;
    int expected;
  };
  // Right, down, down, left, up (diagonals follow the larger axis); at the
  // edge a move goes nowhere.
  const Step steps[] = {{{1, 0}, 1},        {{0, -1}, 4}, {{0.3f, -0.9f}, 7}, {{-1, 0}, 6},
                        {{-0.9f, 0.2f}, 6}, {{0, 1}, 3},  {{0, 0.5f}, 3}};
  for (const Step& s : steps) {
    Stick(s.stick);
    EXPECT_EQ(Selected(), s.expected) << "stick " << s.stick.x << "," << s.stick.y;
  }
  Submit();
  EXPECT_EQ(clicked, std::vector<int>{3});
}

TEST_F(GridNavigationTest, AHeldStickRepeatsAfterADelayThenAtTheRepeatRate) {
  // Held for 40 frames (two thirds of a second): one move at once, one after
  // the half-second delay, one a tenth later. The row has only three, so
  // the third lands on the last button and stays.
  Stick({1, 0}, 25);
  EXPECT_EQ(Selected(), 1);
  events->SetSelectedGameObject(buttons[0]->gameObject());
  Stick({1, 0}, 40);
  EXPECT_EQ(Selected(), 2);
  events->SetSelectedGameObject(buttons[6]->gameObject());
  events->repeatDelay = 0.1f;
  Stick({0, 1}, 8);  // up twice: the repeat now comes after 0.1 s
  EXPECT_EQ(Selected(), 0);
}

TEST_F(GridNavigationTest, ExplicitTargetsAndDisabledControls) {
  buttons[0]->navigation.mode = Navigation::Mode::Explicit;
  buttons[0]->navigation.selectOnRight = buttons[8];
  Stick({1, 0});
  EXPECT_EQ(Selected(), 8);
  // Automatic moves skip controls that are not interactable.
  buttons[5]->SetInteractable(false);
  Stick({0, 1});
  EXPECT_EQ(Selected(), 2);
  // A control that does not take part in navigation is never a target.
  buttons[1]->navigation.mode = Navigation::Mode::None;
  Stick({-1, 0});
  EXPECT_EQ(Selected(), 0);
}

TEST_F(GridNavigationTest, WrappingAroundFromTheLastToTheFirst) {
  for (Button* b : buttons) {
    b->navigation.mode = Navigation::Mode::Horizontal;
    b->navigation.wrapAround = true;
  }
  events->SetSelectedGameObject(buttons[2]->gameObject());
  Stick({1, 0});
  EXPECT_EQ(Selected(), 0);  // the start of the same row
}
