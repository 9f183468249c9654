// The authored menus played with a gamepad alone, as a player without a
// mouse plays them: each screen puts the selection on a widget once the pad
// is there, and the pad's bottom button presses on into the next screen,
// from the title through the channels and the days to the map's play
// button; the settings panel opens its controls help and turns its pages,
// and the D-pad keeps to the panel's rows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ControlSceneFixture.h"
#include "control/input/ControlsHelp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/ApplicationVersion.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"

namespace {

class MenuScenes : public ControlSceneTest {
 protected:
  void SetUp() override {
    ControlSceneTest::SetUp();
    // Not a first start (a save of this version): the title leads to the
    // menu, the first day to its map.
    SaveState::SetSerializedVersion(ApplicationVersion::Current());
    SaveState::MarkCinematicPlayed(1, true);
  }
  void Attach() const { scene.Pad(InputEventType::GamepadAttached); }
  void Tap(GamepadControl control) const { scene.Tap(control); }
  static std::string SceneName() { return PlatformScene::SceneName(); }
  static std::string Selected() { return PlatformScene::Selected(); }
  template <class F>
  bool RunUntil(F done, int limit) const {
    return scene.RunUntil(done, limit);
  }
  bool ArriveAt(const std::string& name) const {
    return RunUntil([&] { return SceneName() == name; }, 600);
  }
  // An object of the open controls help, by its path below the help.
  static GameObject* InHelp(std::string_view path) {
    const GameObject* help = GameObject::Find("Controls Help");
    const Transform* t = help ? help->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static std::string Label(std::string_view path) {
    const GameObject* g = InHelp(path);
    const Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
};

}  // namespace

TEST_F(MenuScenes, APadAloneSelectsAndPressesFromTheTitleToTheCity) {
  SceneManager::LoadScene("Title");
  Frames(3);
  EXPECT_EQ(Selected(), "") << "no pad, no selection";
  Attach();
  // The start button waits for the version check (a second at most).
  Frames(70);
  struct Step {
    const char* scene;
    const char* selected;
    const char* next;
  };
  for (Step s : {Step{"Title", "Start Button", "Menu"}, Step{"Menu", "Story", "Forecast"},
                 Step{"Forecast", "Day 1", "Map"}, Step{"Map", "Play", "City"}}) {
    SCOPED_TRACE(s.scene);
    ASSERT_EQ(SceneName(), s.scene);
    ASSERT_TRUE(RunUntil([&] { return Selected() == s.selected; }, 120)) << "selected: " << Selected();
    Tap(GamepadControl::Action1);
    ASSERT_TRUE(ArriveAt(s.next)) << "still in " << SceneName();
    Frames(2);
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(MenuScenes, TheShopTheStudioAndThePopupsOfTheMenuSelectTheirDefaults) {
  Attach();
  struct Case {
    const char* scene;
    const char* selected;
  };
  for (Case c : {Case{"Shop", "Buy"}, Case{"NewsStudio", "Advance Button"}, Case{"Menu", "Story"}}) {
    SCOPED_TRACE(c.scene);
    SceneManager::LoadScene(c.scene);
    EXPECT_TRUE(RunUntil([&] { return Selected() == c.selected; }, 120)) << "selected: " << Selected();
  }
  // A popup of the menu takes the selection while it is open, and gives it
  // back to the menu's default once it closes.
  const Transform* found = GameObject::Find("Menu Canvas")->transform().Find("Reruns");
  ASSERT_NE(found, nullptr);
  GameObject* reruns = found->gameObject();
  reruns->SetActive(true);
  EXPECT_TRUE(RunUntil([&] { return Selected() == "Rerun 1"; }, 30)) << "selected: " << Selected();
  // Its D-pad keeps to the popup: nothing left of the first day, the close
  // button above the days and back down.
  Tap(GamepadControl::DPadLeft);
  EXPECT_EQ(Selected(), "Rerun 1");
  Tap(GamepadControl::DPadUp);
  EXPECT_EQ(Selected(), "Close");
  Tap(GamepadControl::DPadDown);
  EXPECT_EQ(Selected().rfind("Rerun ", 0), 0u) << Selected();
  reruns->SetActive(false);
  EXPECT_TRUE(RunUntil([&] { return Selected() == "Story"; }, 30)) << "selected: " << Selected();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(MenuScenes, TheSettingsPanelOpensTheControlsHelpAndItsPagesFollowTheLanguage) {
  SceneManager::LoadScene("Title");
  Attach();
  ASSERT_TRUE(RunUntil([&] { return Selected() == "Start Button"; }, 120));
  EventSystem::current()->SetSelectedGameObject(GameObject::Find("Settings Button"));
  Frames(2);
  Tap(GamepadControl::Action1);
  ASSERT_TRUE(RunUntil([&] { return Selected() == "Controls"; }, 30)) << "selected: " << Selected();
  Tap(GamepadControl::Action1);
  ASSERT_TRUE(RunUntil([&] { return Selected() == "Page"; }, 30)) << "selected: " << Selected();
  const std::string header = "Window/Header";
  EXPECT_EQ(Label(header), "PLAYING");
  EXPECT_EQ(Label("Window/Action1/Label"), Localization::Get("Menu/Controls/Gameplay/Action1"));
  Tap(GamepadControl::Action1);
  EXPECT_EQ(Label(header), "EDITING");
  for (const char* page : {"Gameplay", "Sandbox", "Menu"})
    EXPECT_EQ(InHelp(std::string("Window/") + page)->GetComponent<Image>()->enabled(), page == std::string("Sandbox"))
        << page;
  EXPECT_EQ(Label("Window/LeftStickX/Label"), Localization::Get("Menu/Controls/Sandbox/LeftStick"));
  Tap(GamepadControl::Action1);
  // The menus' page has no text for the bumpers: their rows lose the glyph.
  EXPECT_EQ(Label("Window/LeftBumper/Label"), "");
  ASSERT_NE(InHelp("Window/LeftBumper"), nullptr);
  EXPECT_FALSE(InHelp("Window/LeftBumper")->GetComponent<Image>()->enabled());
  // Another language: the help reads its page again.
  EXPECT_EQ(Label(header), "MENUS");
  Localization::SetCurrentLanguage("de");
  EXPECT_EQ(Label(header), "MENÜS");
  Localization::SetCurrentLanguage("en");
  // Closing the help gives the selection back to the panel's default.
  Tap(GamepadControl::DPadRight);
  EXPECT_EQ(Selected(), "Back");
  Tap(GamepadControl::Action1);
  EXPECT_FALSE(GameObject::Find("Controls Help"));
  EXPECT_TRUE(RunUntil([&] { return Selected() == "Controls"; }, 30)) << "selected: " << Selected();
  // The D-pad stays on the panel's rows, off the title under it.
  Tap(GamepadControl::DPadUp);
  EXPECT_EQ(Selected(), "English");
  Tap(GamepadControl::DPadDown);
  Tap(GamepadControl::DPadRight);
  EXPECT_EQ(Selected(), "Close");
  Tap(GamepadControl::DPadDown);
  EXPECT_EQ(Selected(), "Close") << "nothing below the last row";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
