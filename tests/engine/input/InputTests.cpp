/*
 * Tests of the input layer, driven by hand-made events instead of real devices. Each test injects
 * events into InputSystem, runs a frame of the fixture's engine, then reads the outcome through
 * the static Input and Gamepads calls. Events sent between two Frame() calls are seen together by
 * the next one, so where Frame() stands decides which presses, moves and releases share a frame.
 * State carries over from step to step within a test, and later expectations rest on it.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/EngineFixture.h"

namespace {

class InputTest : public EngineTest {
 protected:
  void Send(InputEvent e) { InputSystem::Of().Inject(std::move(e)); }
  void Key(KeyCode k, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = k;
    Send(e);
  }
  void Touch(InputEventType type, int64_t id, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.id = id;
    e.position = at;
    Send(e);
  }
  // The label goes into every event, whatever its type, so an attached pad is called "Pad 1" for
  // id 1; the attach test compares these names.
  void Pad(InputEventType type, int64_t id, GamepadControl control = GamepadControl::None, float value = 0.0f) {
    InputEvent e;
    e.type = type;
    e.id = id;
    e.control = control;
    e.value = value;
    e.text = "Pad " + std::to_string(id);
    Send(e);
  }
};

TEST_F(InputTest, KeysAreDownAndUpForOneFrameAndHeldBetween) {
  Key(KeyCode::Space, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  // No event is sent before this frame: the down edge must lapse by itself while the key stays
  // held.
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Key(KeyCode::Space, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // Pressed and released within one frame: both edges, not held.
  Key(KeyCode::F10, true);
  Key(KeyCode::F10, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F10));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::F10));
  EXPECT_FALSE(Input::GetKey(KeyCode::F10));
  EXPECT_FALSE(Input::anyKey());
}

// A mouse button can be read in three ways: as a button, as a key code and as an entry in the
// pointer list. Button 1 has pointer id -2 there.
TEST_F(InputTest, MouseButtonsArePointersWithNegativeIds) {
  InputEvent move;
  move.type = InputEventType::MouseMove;
  move.position = {10, 20};
  Send(move);
  InputEvent down;
  down.type = InputEventType::MouseDown;
  down.button = 1;
  // A press without a position of its own takes the last known one, so the Down entry below is
  // expected at the (10, 20) of the move.
  down.hasPosition = false;
  Send(down);
  InputEvent wheel;
  wheel.type = InputEventType::MouseWheel;
  wheel.delta = {0, 2};
  Send(wheel);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  const auto& events = Input::pointerEvents();
  // Move, press and wheel each leave one entry, in the order they were sent, which puts the press
  // at index 1.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].type, PointerEventType::Down);
  EXPECT_EQ(events[1].pointerId, -2);
  EXPECT_EQ(events[1].position, Vector2(10, 20));
  EXPECT_TRUE(events[1].isMouse);
  // An empty frame clears what belongs to a single frame, the scroll and the pointer list, but the
  // button stays held because no release was sent.
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_TRUE(Input::pointerEvents().empty());
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  Input::SetMultiTouchEnabled(true);
  // The event's id is the sender's and can be any number; the finger id is a small one given out
  // from 0. Here 900 becomes finger 0 and, later, 77 becomes finger 1.
  Touch(InputEventType::TouchDown, 900, {5, 5});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // The delta is measured from the position in the frame before: (8, 9) - (5, 5) = (3, 4).
  Touch(InputEventType::TouchMove, 900, {8, 9});
  Touch(InputEventType::TouchDown, 77, {50, 50});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(3, 4));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // A lifted touch stays in the list for one more frame as Ended and is gone in the next. The
  // other touch then moves to index 0 but keeps finger id 1, so an index doesn't identify a
  // finger.
  Touch(InputEventType::TouchUp, 900, {8, 9});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
  // Without multi-touch a second finger is ignored.
  Input::SetMultiTouchEnabled(false);
  // Finger 77 was never lifted, so the one touch counted below is that one and the new finger is
  // dropped.
  Touch(InputEventType::TouchDown, 5, {1, 1});
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, GamepadsAttachDetachAndBecomeActiveWhenUsed) {
  std::vector<std::string> heard;
  Gamepads::onDeviceAttached().Add([&](GamepadDevice* d) { heard.push_back("attached " + d->name()); });
  Gamepads::onDeviceDetached().Add([&](GamepadDevice* d) { heard.push_back("detached " + d->name()); });
  // The device is null once the last pad has gone, so the handler checks it before asking for a
  // name.
  Gamepads::onActiveDeviceChanged().Add([&](GamepadDevice* d) { heard.push_back(d ? "active " + d->name() : "none"); });
  Pad(InputEventType::GamepadAttached, 1);
  Pad(InputEventType::GamepadAttached, 2);
  Frame();
  ASSERT_NE(Gamepads::activeDevice(), nullptr);
  EXPECT_EQ(Gamepads::activeDevice()->id(), 2);
  // A value from a pad that isn't active makes it the active one, with no attach or detach
  // involved.
  Pad(InputEventType::GamepadValue, 1, GamepadControl::Action1, 1.0f);
  Frame();
  EXPECT_EQ(Gamepads::activeDevice()->id(), 1);
  EXPECT_TRUE(Gamepads::activeDevice()->GetControl(GamepadControl::Action1).wasPressed);
  // Losing the active pad hands the role to the one still attached. The list at the end also fixes
  // the order: "detached" is heard before the change of active pad that it causes.
  Pad(InputEventType::GamepadDetached, 1);
  Frame();
  EXPECT_EQ(Gamepads::activeDevice()->id(), 2);
  Pad(InputEventType::GamepadDetached, 2);
  Frame();
  EXPECT_EQ(Gamepads::activeDevice(), nullptr);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"attached Pad 1", "active Pad 1", "attached Pad 2", "active Pad 2",
                                      "active Pad 1", "detached Pad 1", "active Pad 2", "detached Pad 2", "none"}));
}

TEST_F(InputTest, SticksTriggersAndDerivedControls) {
  Pad(InputEventType::GamepadAttached, 3);
  Pad(InputEventType::GamepadValue, 3, GamepadControl::LeftStickX, 0.15f);  // inside the dead zone
  Pad(InputEventType::GamepadValue, 3, GamepadControl::RightStickY, 0.6f);
  // Triggers don't share the sticks' scaling: (0.55 - 0.2) / 0.8 would give 0.4375, while 0.5 is
  // expected below.
  Pad(InputEventType::GamepadValue, 3, GamepadControl::LeftTrigger, 0.55f);
  Pad(InputEventType::GamepadValue, 3, GamepadControl::DPadLeft, 1.0f);
  // Back also drives LeftCommand and the general Command, but not RightCommand.
  Pad(InputEventType::GamepadValue, 3, GamepadControl::Back, 1.0f);
  Frame();
  GamepadDevice* d = Gamepads::activeDevice();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->leftStick().isOffCentre);
  EXPECT_FALSE(d->IsPressed(GamepadControl::LeftStickX));
  EXPECT_TRUE(d->rightStick().isOffCentre);
  EXPECT_FLOAT_EQ(d->rightStick().value.y, 0.5f);  // (0.6 - 0.2) / 0.8
  EXPECT_FLOAT_EQ(d->GetControl(GamepadControl::RightStickUp).value, 0.5f);
  EXPECT_FALSE(d->IsPressed(GamepadControl::RightStickDown));
  EXPECT_FLOAT_EQ(d->GetControl(GamepadControl::LeftTrigger).value, 0.5f);
  EXPECT_EQ(d->dPad().value, Vector2(-1, 0));
  EXPECT_FLOAT_EQ(d->GetControl(GamepadControl::DPadX).value, -1.0f);
  EXPECT_TRUE(d->IsPressed(GamepadControl::LeftCommand));
  EXPECT_TRUE(d->IsPressed(GamepadControl::Command));
  EXPECT_FALSE(d->IsPressed(GamepadControl::RightCommand));
  // A release is sent as a value of 0. The derived control must report the edge as well, not only
  // Back itself.
  Pad(InputEventType::GamepadValue, 3, GamepadControl::Back, 0.0f);
  Frame();
  EXPECT_TRUE(d->GetControl(GamepadControl::LeftCommand).wasReleased);
}

TEST_F(InputTest, DeviceFactsCanBeSet) {
  // The starting values are checked first, and the event then flips both, so neither check can
  // pass on a default.
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_FALSE(Input::touchSupported());
  InputEvent e;
  e.type = InputEventType::DeviceFacts;
  e.mousePresent = 0;
  e.touchSupported = 1;
  Send(e);
  Frame();
  EXPECT_FALSE(Input::mousePresent());
  EXPECT_TRUE(Input::touchSupported());
}

}  // namespace
