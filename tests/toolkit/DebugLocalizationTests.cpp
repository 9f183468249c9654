// Cycling the language with the bracket keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/io/Files.h"
#include "foundation/util/Localization.h"
#include "support/EngineFixture.h"
#include "toolkit/app/DebugLocalization.h"

// Injects bracket keys and checks how the language index moves with time. The fixture points the
// application at a temporary folder holding three language files, so index 0 is "de", 1 is "en"
// and 2 is "fr". The data path and the current language are global, so TearDown puts them back
// before the folder goes.
class DebugLocalizationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previous = Application::dataPath();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("debuglocalization-" + std::to_string(::getpid()));
    Files::CreateDirectory(dir / "localization");
    for (const char* language : {"de", "en", "fr"})
      Files::WriteAllText(dir / "localization" / (std::string(language) + ".json"), "{}");
    Application::SetDataPath(dir);
    input = &InputSystem::Of();
  }
  void TearDown() override {
    Application::SetDataPath(previous);
    Localization::SetCurrentLanguage("en");
    std::filesystem::remove_all(dir);
    EngineTest::TearDown();
  }
  void Press(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    input->Inject(e);
    // Down and up get a frame each, so a second call is seen as a new press. A press therefore
    // costs two frames of cycling time.
    Frame();
    e.type = InputEventType::KeyUp;
    input->Inject(e);
    Frame();
  }
  std::filesystem::path previous, dir;
  InputSystem* input = nullptr;
};

TEST_F(DebugLocalizationTest, EachPressSpeedsTheCycleUpOrDownAndItWraps) {
  auto* cycler = GameObject::Create("Languages")->AddComponent<DebugLocalization>();
  Frames(90);
  EXPECT_EQ(cycler->index, 0);  // the multiplier starts at 0: nothing moves
  Press(KeyCode::RightBracket);
  EXPECT_EQ(cycler->currentMultiplier, 1);
  Frames(60);  // about a second of real time
  EXPECT_EQ(cycler->index, 1);
  EXPECT_EQ(Localization::CurrentLanguage(), "en");
  // Two more seconds make two steps: 1 to 2, then 2 to 0.
  Frames(120);
  EXPECT_EQ(cycler->index, 0);  // past "fr" it wraps to the first
  EXPECT_EQ(Localization::CurrentLanguage(), "de");
  Press(KeyCode::LeftBracket);
  // The multiplier is back at 0. The index is read after the press because its frames may still
  // have moved it.
  int stopped = cycler->index;
  Frames(120);
  EXPECT_EQ(cycler->index, stopped);
  Press(KeyCode::LeftBracket);
  EXPECT_EQ(cycler->currentMultiplier, -1);
  Frames(65);
  EXPECT_EQ(cycler->index, stopped == 0 ? 2 : stopped - 1);  // backwards, wrapping below 0
}
