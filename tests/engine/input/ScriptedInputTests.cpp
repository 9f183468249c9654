#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineFixture.h"

namespace {

using ScriptedInputTest = EngineTest;

TEST_F(ScriptedInputTest, CommandsPlayAtTheirTimeAndTapsReleaseAFrameLater) {
  InputSystem::Of().AddSource(ScriptedInput::Parse(R"(
# a comment line
f2 key tap Space          # by frame
0.1 mouse click 0 40 30   # by seconds
0.1 pad attach 0 Test Pad
0.1 pad axis 0 LeftStickX 1
f9 text hello world
0.5 quit
)"));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frame();  // frame 2
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  Frames(3);  // 0.1 s lands in frame 6 (60 frames a second)
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(40, 30, 0));
  ASSERT_NE(Gamepads::activeDevice(), nullptr);
  EXPECT_EQ(Gamepads::activeDevice()->name(), "Test Pad");
  EXPECT_FLOAT_EQ(Gamepads::activeDevice()->leftStick().value.x, 1.0f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(2);
  EXPECT_EQ(Input::inputString(), "hello world");
  EXPECT_FALSE(engine->quitRequested());
  Frames(25);
  EXPECT_TRUE(engine->quitRequested());
}

TEST(ScriptParseTest, BadLinesNameTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  for (Case c : {Case{"1 key down Spacebar", "unknown key 'Spacebar'"}, Case{"x1 key down A", "'x1' is not a number"},
                 Case{"fz key down A", "'z' is not a whole number"}, Case{"-1 quit", "times start at 0"},
                 Case{"1 mouse click 0 10", "missing a value"}, Case{"1 pad press 0 Jump", "unknown gamepad control"},
                 Case{"1 pad axis 0 LeftStickX 2", "axis values are -1 to 1"}, Case{"1 dance", "unknown command"},
                 Case{"1 key down A B", "unexpected 'B'"}, Case{"1 device keyboard on", "expected device mouse"}}) {
    try {
      ScriptedInput::Parse(std::string("\n") + c.line, "test.script");
      ADD_FAILURE() << c.line << " parsed";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("test.script line 2: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ScriptedInput::Load("/no/such/script"), ScriptError);
}

}  // namespace
