// Gamepad menu navigation: the selection put back when a pad appears, the
// lit toggle kept in view, and the controls help's pages and keys.
#include <gtest/gtest.h>

#include <cmath>

#include "ControlFixture.h"
#include "control/input/ControlsHelp.h"
#include "control/input/GamepadMenuSelection.h"
#include "control/input/InputHelper.h"
#include "control/input/KeepToggleVisible.h"
#include "engine/ui/EventSystem.h"

namespace {

class MenuTest : public ControlTest {
 protected:
  // The id is fixed at 1, so an attach and a later detach speak of the same pad.
  void PadEvent(InputEventType type) {
    InputEvent e;
    e.type = type;
    e.id = 1;
    e.text = "Pad";
    Send(e);
  }
  GameObject* Widget(GameObject& parent, const char* name) {
    GameObject* g = GameObject::CreateChild(name, parent);
    g->AddComponent<RectTransform>();
    return g;
  }
};

TEST_F(MenuTest, APadSelectsTheRememberedWidgetOneFrameLater) {
  GameObject& canvas = Canvas();
  GameObject* menu = Widget(canvas, "Menu");
  GameObject* first = Widget(*menu, "First");
  GameObject* second = Widget(*menu, "Second");
  auto* selection = menu->AddComponent<GamepadMenuSelection>();
  selection->defaultNode = first;
  Frame();
  EventSystem* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  PadEvent(InputEventType::GamepadAttached);
  // The attach event alone selects nothing; the default is only expected once further frames have
  // run.
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  Frames(2);
  EXPECT_EQ(events->currentSelectedGameObject(), first);
  // The second widget is selected while the pad is still there, and two frames pass so that it can
  // be remembered. Clearing the selection after the detach must not wipe that memory, or the next
  // attach would bring back the default.
  events->SetSelectedGameObject(second);
  Frames(2);
  PadEvent(InputEventType::GamepadDetached);
  events->SetSelectedGameObject(nullptr);
  Frames(2);
  PadEvent(InputEventType::GamepadAttached);
  Frames(2);
  EXPECT_EQ(events->currentSelectedGameObject(), second);
}

TEST(KeepToggleVisibleTest, TheLitCellComesIntoView) {
  // Ten cells of which four fit: at p the view starts p x 6 cells in.
  const auto visibleAt = [](float p) {
    // With p = 0.5 the view starts at cell 3 and cells 3 to 6 are whole. The 1e-4 slack keeps a
    // cell that ends exactly on the view's edge from being lost to rounding.
    const float start = p * 6.0f;
    return IntRange(static_cast<int>(std::ceil(start - 1e-4f)), static_cast<int>(std::floor(start + 4.0f + 1e-4f)) - 1);
  };
  const float step = 0.4f / 11.0f;
  // Cell 0 is whole only at the very start and cell 9 only at the very end, so the results must be
  // exactly 0 and 1, though 0.5 is 13.75 steps from 0.
  EXPECT_EQ(KeepToggleVisible::Scroll(0, 10, 0.5f, step, visibleAt), 0.0f);
  EXPECT_EQ(KeepToggleVisible::Scroll(9, 10, 0.2f, step, visibleAt), 1.0f);
  // Cell 6 is whole from start 3 on, so p must reach about 0.5.
  const float p = KeepToggleVisible::Scroll(6, 10, 0.0f, step, visibleAt);
  const IntRange seen = visibleAt(p);
  EXPECT_TRUE(seen.min <= 6 && 6 <= seen.max) << p;
  // Back again from the right end.
  const float back = KeepToggleVisible::Scroll(2, 10, 1.0f, step, visibleAt);
  EXPECT_LE(visibleAt(back).min, 2) << back;
}

TEST(ControlsHelpTest, LabelKeysNameThePageAndTheControl) {
  struct Case {
    ControlMode mode;
    bool bind;
    GamepadControl control;
    const char* key;
  };
  // Both stick and D-pad lose the axis letter in the key, and without bind the control is ignored
  // in favour of the page's header.
  for (Case c : {Case{ControlMode::Gameplay, true, GamepadControl::LeftStickX, "Menu/Controls/Gameplay/LeftStick"},
                 Case{ControlMode::Sandbox, true, GamepadControl::DPadX, "Menu/Controls/Sandbox/DPad"},
                 Case{ControlMode::Menu, true, GamepadControl::Action1, "Menu/Controls/Menu/Action1"},
                 Case{ControlMode::Menu, false, GamepadControl::Action1, "Menu/Controls/Menu/Header"}})
    EXPECT_EQ(LocalizeControlMenuItem::Key(c.mode, c.bind, c.control), c.key);
}

TEST_F(MenuTest, ThreeClicksBringTheHelpBackToItsPage) {
  auto* help = GameObject::Create("Help")->AddComponent<MultiToggle>();
  // Starting at Sandbox puts the wrap from Menu to Gameplay inside the three clicks.
  help->mode.SetValue(ControlMode::Sandbox);
  for (ControlMode expected : {ControlMode::Menu, ControlMode::Gameplay, ControlMode::Sandbox}) {
    help->OnClick();
    EXPECT_EQ(help->mode.Value(), expected);
  }
}

}  // namespace
