/*
 * Tests of scripted input, where text lines are parsed into timed commands that feed InputSystem
 * as a source. A line starts with its due time, either a frame number such as "f2" or seconds such
 * as "0.1", and the two clocks can be mixed in one script. The playback tests step the engine and
 * read Input and Gamepads frame by frame; the parsing tests need no engine and check the text of
 * the ScriptError. Parsing also follows which pads are attached, so a misplaced pad command fails
 * before anything plays.
 */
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
  // Three frames have run, so these are frames 4 to 6, and 6 / 60 = 0.1 s.
  Frames(3);  // 0.1 s lands in frame 6 (60 frames a second)
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(40, 30, 0));
  ASSERT_NE(Gamepads::activeDevice(), nullptr);
  EXPECT_EQ(Gamepads::activeDevice()->name(), "Test Pad");
  EXPECT_FLOAT_EQ(Gamepads::activeDevice()->leftStick().value.x, 1.0f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Frame 9, where the "f9" text is due; the string holds only that frame's text.
  Frames(2);
  EXPECT_EQ(Input::inputString(), "hello world");
  EXPECT_FALSE(engine->quitRequested());
  // The quit is due at 0.5 s, which is frame 30; this runs on to frame 34.
  Frames(25);
  EXPECT_TRUE(engine->quitRequested());
}

TEST(ScriptParseTest, BadLinesNameTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each case pairs a bad line with a part of its message. 1e39 fits a double but not a float and
  // is called not finite, while 1e400 fits neither and is called not a number. The cases with
  // derived controls use a pad that was never attached, so they also hold the control check ahead
  // of the attachment check. Control characters must come back escaped.
  for (Case c : {Case{"1 key down Spacebar", "unknown key 'Spacebar'"},
                 Case{"x1 key down A", "'x1' is not a number"},
                 Case{"fz key down A", "'z' is not a whole number"},
                 Case{"-1 quit", "times start at 0"},
                 Case{"1 mouse click 0 10", "missing a value"},
                 Case{"1 pad press 0 Jump", "unknown gamepad control"},
                 Case{"1 pad axis 0 LeftStickX 2", "axis values are -1 to 1"},
                 Case{"1 dance", "unknown command"},
                 Case{"1 key down A B", "unexpected 'B'"},
                 Case{"1 device keyboard on", "expected device mouse"},
                 Case{"inf quit", "'inf' is not a finite number"},
                 Case{"nan quit", "'nan' is not a finite number"},
                 Case{"1e39 quit", "'1e39' is not a finite number"},
                 Case{"1 mouse move 10 -inf", "'-inf' is not a finite number"},
                 Case{"1 touch down 0 nan 3", "'nan' is not a finite number"},
                 Case{"1 scroll 1e400 0", "'1e400' is not a number"},
                 Case{"1 pad press 3 Action1", "pad 3 is not attached"},
                 Case{"1 pad detach 0", "pad 0 is not attached"},
                 Case{"1 pad press 0 Command", "'Command' follows other controls"},
                 Case{"1 pad axis 0 DPadX 1", "'DPadX' follows other controls"},
                 Case{"1 pad press 0 LeftStickUp", "'LeftStickUp' follows other controls"},
                 Case{"1 key down A\x1b[2J\x7f", "unknown key 'A\\x1B[2J\\x7F'"}}) {
    try {
      ScriptedInput::Parse(std::string("\n") + c.line, "test.script");
      ADD_FAILURE() << c.line << " parsed";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("test.script line 2: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ScriptedInput::Load("/no/such/script"), ScriptError);
  try {
    // The length is given because a plain C string would end at the NUL: 12 characters, the NUL
    // and "B" make 14.
    ScriptedInput::Parse(std::string("1 key down A\0B", 14), "test.script");
    ADD_FAILURE() << "a key with a NUL parsed";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown key 'A\\0B'"), std::string::npos) << e.what();
  }
}

TEST(ScriptParseTest, APadIsUsableFromItsAttachUntilItsDetach) {
  EXPECT_NO_THROW(ScriptedInput::Parse("1 pad attach 2\n2 pad press 2 Action1\n3 pad detach 2\n"));
  try {
    ScriptedInput::Parse("1 pad attach 2\n2 pad detach 2\n3 pad axis 2 LeftStickX 1\n", "test.script");
    ADD_FAILURE() << "a command for a detached pad parsed";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("test.script line 3: pad 2 is not attached"), std::string::npos) << e.what();
  }
}

// A pad command due before the attach it follows in the script (the two on
// different clocks) attaches the pad itself instead of being lost.
TEST_F(ScriptedInputTest, APadCommandDueBeforeItsAttachAttachesThePad) {
  // Frame 1 comes at 1/60 s, long before the attach at 1 s. The line still parses because the
  // attach stands above it, and the pad gets the name from that attach line.
  InputSystem::Of().AddSource(ScriptedInput::Parse("1 pad attach 4 Late Pad\nf1 pad press 4 Action1\n"));
  Frame();
  ASSERT_NE(Gamepads::activeDevice(), nullptr);
  EXPECT_EQ(Gamepads::activeDevice()->name(), "Late Pad");
  EXPECT_TRUE(Gamepads::activeDevice()->IsPressed(GamepadControl::Action1));
  EXPECT_EQ(Gamepads::devices().size(), 1u);
  // That makes 71 frames, about 1.18 s, so the attach at 1 s has come due by then.
  Frames(70);  // the attach, when it comes due, changes nothing
  EXPECT_EQ(Gamepads::devices().size(), 1u);
}

// Lines on the two clocks that fall due in the same frame play in the
// script's order, whatever the order of their times.
TEST_F(ScriptedInputTest, CommandsDueTogetherPlayInScriptOrder) {
  // Frame 1 reaches about 0.0167 s, so 0, f1 and 0.01 are all due in it and play as "bcd", though
  // 0.01 s is earlier than f1. The "f3" line stands first but must not hold up the lines after it.
  InputSystem::Of().AddSource(ScriptedInput::Parse("f3 text a\n0 text b\nf1 text c\n0.01 text d\nf2 text e\n"));
  Frame();  // frame 1, 1/60 s: everything but "f2", "f3"
  EXPECT_EQ(Input::inputString(), "bcd");
  Frame();
  EXPECT_EQ(Input::inputString(), "e");
  Frame();
  EXPECT_EQ(Input::inputString(), "a");
}

}  // namespace
