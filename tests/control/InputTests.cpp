// Input kinds, pointer gestures, press triggers and stick smoothing, driven
// through the engine's input as a window or a script would drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "control/input/GamepadHelper.h"
#include "control/input/InputHandler.h"
#include "control/input/InputHelper.h"
#include "control/input/InputTypeComponents.h"
#include "control/input/TriggerEventOnGamepadInput.h"
#include "control/input/TriggerEventOnKey.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/EventData.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

namespace {

// Keeps every input-kind announcement it hears.
struct KindsListener : Component {
  // Kept in order of arrival, so back() is the latest kind announced.
  std::vector<InputType> heard;
  void Heard(InputType t) { heard.push_back(t); }
  void OnEnable() override {
    GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe({this, &KindsListener::Heard});
  }
  // Has to name the same object and method as the subscription, so that the event does not go on
  // calling a listener that is disabled or destroyed.
  void OnDisable() override {
    GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe({this, &KindsListener::Heard});
  }
  static void DescribeType(Reflect::TypeBuilder<KindsListener>& t) { t.Base<Component>(); }
};

// Logs what an InputHandler reports while a script plays. The three lists run in parallel: the
// same index in calls, points and counts belongs to one event.
class GestureTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    GameObject& canvas = Canvas();
    handler = FullScreenArea(canvas, "Play Field").AddComponent<InputHandler>();
    canvas.AddComponent<ForceMultitouch>();
    handler->Pressed.Add([this](const InputHandler::Point& p) { Note("press", p.position, p.sender); });
    handler->Released.Add([this](const InputHandler::Point& p) { Note("release", p.position, p.sender); });
    handler->Clicked.Add([this](const InputHandler::Point& p) { Note("click", p.position, p.sender); });
    handler->Dragged.Add([this](const InputHandler::Move& m) { Note("drag", m.position, m.sender); });
    // A pinch is logged as touch without asking for a sender; it takes two pointers.
    handler->Pinched.Add([this](const InputHandler::Pinch& p) { Note("pinch", p.position, InputType::Touch); });
    Frame();
  }
  void Note(const char* what, Vector2 at, InputType sender) {
    calls.push_back(std::string(what) + (sender == InputType::Mouse ? " mouse" : " touch"));
    points.push_back(at);
    // Read inside the callback, so it shows how many pointers the handler holds at the moment of
    // the event, not after the script.
    counts.push_back(handler->Count());
  }
  // The number of frames has to reach past the script's last line, or its final events are missing
  // from the log.
  void Play(const std::string& script, int frames) {
    input->AddSource(ScriptedInput::Parse(script, "gestures"));
    Frames(frames);
  }
  InputHandler* handler = nullptr;
  std::vector<std::string> calls;
  std::vector<Vector2> points;
  std::vector<int> counts;
};

}  // namespace

// The first press moves 30 pixels and ends without a click. The second stays in place, so its
// release is followed by one.
TEST_F(GestureTest, AMousePressDragAndReleaseThenATap) {
  // Script times are seconds of the unscaled clock.
  Play(
      "0.1 mouse down 0 640 360\n"
      "0.2 mouse move 670 360\n"
      "0.3 mouse up 0 670 360\n"
      "0.4 mouse click 0 320 180\n",
      40);
  ASSERT_EQ(calls, (std::vector<std::string>{"press mouse", "drag mouse", "release mouse", "press mouse",
                                             "release mouse", "click mouse"}));
  // Positions arrive as fractions of the 1280 x 720 screen: 640 / 1280 and 360 / 720 are both 0.5.
  EXPECT_FLOAT_EQ(points[0].x, 0.5f);
  EXPECT_FLOAT_EQ(points[0].y, 0.5f);
  // The pointer is already counted when its press is announced, and already gone when its release
  // is.
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[2], 0);
  // Entry 5 is the click at pixel 320, and 320 / 1280 is 0.25.
  EXPECT_FLOAT_EQ(points[5].x, 0.25f);
}

// The first pair stands about 1118 pixels apart, so moving one finger is a pinch. The second pair
// is 10 pixels apart, and moving one to 25 pixels is a drag.
TEST_F(GestureTest, TwoFingersApartPinchCloseTogetherTheyDrag) {
  Play(
      "0.1 touch down 1 100 100\n"
      "0.2 touch down 2 1100 600\n"
      "0.3 touch move 2 900 500\n"
      "0.4 touch up 1\n"
      "0.4 touch up 2\n"
      "0.5 touch down 3 600 300\n"
      "0.6 touch down 4 610 300\n"
      "0.7 touch move 4 625 300\n",
      60);
  // Finger 1 did not move and so ends in a click even though the other finger pinched; finger 2
  // moved and gets only its release.
  ASSERT_EQ(calls,
            (std::vector<std::string>{"press touch", "press touch", "pinch touch", "release touch", "click touch",
                                      "release touch", "press touch", "press touch", "drag touch"}));
  EXPECT_EQ(counts[1], 2);
  // Entry 3 is the release of finger 1, when finger 2 is still down.
  EXPECT_EQ(counts[3], 1);
}

// Calls the handler directly with a pointer id it has no press for. The drag must neither be
// announced nor add a pointer to the count.
TEST_F(GestureTest, ADragOfAPointerNeverPressedHereIsIgnored) {
  PointerEventData stray(nullptr);
  stray.pointerId = 7;
  stray.position = Vector2(10, 10);
  handler->OnDrag(stray);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(handler->Count(), 0);
}

TEST_F(ControlTest, PressHoldClickAndReleaseOfAKey) {
  struct Case {
    int frames;
    std::vector<std::string> expected;
  };
  // On the frame the key goes down, hold is heard before press. Three frames down give three
  // holds, and a short press adds a click before the release. The list of the 40-frame row stays
  // empty because that row is checked by other means.
  const Case cases[] = {
      {3, {"hold", "press", "hold", "hold", "click", "release"}},
      {40, {}},
  };
  for (const Case& c : cases) {
    auto* trigger = GameObject::Create("Keys")->AddComponent<TriggerEventOnKey>();
    trigger->keys = {KeyCode::Space};
    std::vector<std::string> heard;
    trigger->onPress.AddListener([&] { heard.push_back("press"); });
    trigger->onHold.AddListener([&] { heard.push_back("hold"); });
    trigger->onClick.AddListener([&] { heard.push_back("click"); });
    trigger->onRelease.AddListener([&] { heard.push_back("release"); });
    // Lets the new trigger start up before the key goes down.
    Frame();
    Key(KeyCode::Space, true);
    Frames(c.frames);
    Key(KeyCode::Space, false);
    Frame();
    if (c.frames == 3) {
      EXPECT_EQ(heard, c.expected);
    } else {
      // Held this long, the key no longer counts as clicked, yet the release must still come, and
      // come last.
      EXPECT_EQ(std::count(heard.begin(), heard.end(), "click"), 0);
      EXPECT_EQ(heard.back(), "release");
    }
    // The listeners hold a reference to this pass's heard list. The trigger has to be gone, with a
    // frame to complete it, before that list goes out of scope.
    Object::Destroy(trigger->gameObject());
    Frame();
  }
}

TEST_F(ControlTest, UnpluggingAHeldPadReleasesItsTrigger) {
  auto* trigger = GameObject::Create("Pad")->AddComponent<TriggerEventOnGamepadInput>();
  trigger->inputControlTypes = {GamepadControl::Action1};
  std::vector<std::string> heard;
  trigger->onPress.AddListener([&] { heard.push_back("press"); });
  trigger->onClick.AddListener([&] { heard.push_back("click"); });
  trigger->onRelease.AddListener([&] { heard.push_back("release"); });
  Pad(InputEventType::GamepadAttached, 1);
  Frame();
  Pad(InputEventType::GamepadValue, 1, GamepadControl::Action1, 1.0f);
  Frames(2);
  // No value of 0 is sent for the button. The detach alone has to end the press, and as the hold
  // was short it still counts as a click.
  Pad(InputEventType::GamepadDetached, 1);
  Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click", "release"}));
}

TEST_F(ControlTest, AnyButtonAddsTheElevenControlsOnce) {
  auto* trigger = GameObject::Create("Pad")->AddComponent<TriggerEventOnGamepadInput>();
  trigger->inputControlTypes = {GamepadControl::Action2, GamepadControl::Start};
  trigger->anyButton = true;
  // Run twice to show that a second check adds nothing.
  trigger->Validate();
  trigger->Validate();
  // The authored controls keep their place at the front. Of the eleven, Action2 is already there,
  // so ten are appended and the list ends at twelve; Start is not one of the eleven.
  const std::vector<GamepadControl> expected = {
      GamepadControl::Action2,     GamepadControl::Start,       GamepadControl::Action1,
      GamepadControl::Action3,     GamepadControl::Action4,     GamepadControl::LeftBumper,
      GamepadControl::LeftTrigger, GamepadControl::RightBumper, GamepadControl::RightTrigger,
      GamepadControl::Command,     GamepadControl::DPadX,       GamepadControl::DPadY};
  EXPECT_EQ(trigger->inputControlTypes, expected);
}

TEST_F(ControlTest, TheKeyTriggersLoadCheckWarnsOfOldAndCopiedSettings) {
  GameObject* g = GameObject::Create("Menu");
  auto* a = g->AddComponent<TriggerEventOnKey>();
  a->key = KeyCode::Escape;
  a->mode = TriggerEventOnKey::Mode::Release;
  SceneCall call;
  call.target = g;
  call.method = "SetActive";
  // A call on the old trigger gives the warning something to move; the Release mode decides that
  // OnRelease is named as its new place.
  a->trigger.calls.push_back(call);
  // The second copy on the same object is what brings up the consolidation warning.
  g->AddComponent<TriggerEventOnKey>();
  // Drops whatever setup has logged, so the warnings found below come from Validate.
  log->Clear();
  a->Validate();
  // The old single key is carried over into the list of keys.
  EXPECT_EQ(a->keys, std::vector<KeyCode>{KeyCode::Escape});
  EXPECT_TRUE(log->ContainsSubstring(
      LogLevel::Warning,
      "Menu has obsolete TriggerEventOnKey configuration, move Trigger persistent event to OnRelease"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning,
                                     "2 copies of TriggerEventOnKey detected on Menu, consider consolidating if they "
                                     "exist solely to respond to different keys"));
}

TEST_F(ControlTest, InputKindsAreAnnouncedOnEveryDeviceChange) {
  auto* listener = GameObject::Create("Listener")->AddComponent<KindsListener>();
  EXPECT_EQ(InputHelper::CurrentInputTypes(), InputType::Mouse);
  Pad(InputEventType::GamepadAttached, 1);
  Frame();
  ASSERT_FALSE(listener->heard.empty());
  // The kinds are flags added together: the mouse is 2 and a gamepad adds 4, which makes 6.
  EXPECT_EQ(static_cast<int>(listener->heard.back()), 6);
  const size_t before = listener->heard.size();
  Pad(InputEventType::GamepadAttached, 2);
  Frame();
  // A second pad leaves the sum at 6, but the announcement has to be made again: it follows the
  // device change, not a change of value.
  EXPECT_GT(listener->heard.size(), before);
  EXPECT_EQ(static_cast<int>(listener->heard.back()), 6);
  Pad(InputEventType::GamepadDetached, 1);
  Pad(InputEventType::GamepadDetached, 2);
  Frame();
  // With both pads gone only the mouse's 2 is left.
  EXPECT_EQ(static_cast<int>(listener->heard.back()), 2);
  InputEvent facts;
  facts.type = InputEventType::DeviceFacts;
  // Reports that no mouse is present, which takes away the last kind and leaves 0.
  facts.mousePresent = 0;
  Send(facts);
  Frame();
  EXPECT_EQ(static_cast<int>(listener->heard.back()), 0);
}

TEST(StickSmoothing, SmallStepsSquaredLargeOnesJump) {
  struct Case {
    float s, v, expected;
  };
  // All five expectations fit s + v * v held to at most 1: -0.5 + 1 is 0.5, 0.5 + 1 is cut to 1,
  // and 0 + 0.1 * 0.1 is 0.01.
  for (const Case c :
       {Case{0, 1, 1}, Case{-0.5f, 1, 0.5f}, Case{0.5f, 1, 1}, Case{0, 0.1f, 0.01f}, Case{0, 0.5f, 0.25f}})
    EXPECT_NEAR(GamepadHelper::Smooth(Vector2(c.s, 0), Vector2(c.v, 0)).x, c.expected, 1e-6f) << c.s << " " << c.v;
}

TEST_F(ControlTest, TheHelperPollsButtonsAndReadsSticksWhileAPadIsAttached) {
  auto* helper = GameObject::Create("Gamepad")->AddComponent<GamepadHelper>();
  std::vector<std::pair<GamepadControl, bool>> changes;
  helper->OnInputControlPressed.Add([&](GamepadControl c, bool down) { changes.emplace_back(c, down); });
  Pad(InputEventType::GamepadAttached, 1);
  Pad(InputEventType::GamepadValue, 1, GamepadControl::Action1, 1.0f);
  Pad(InputEventType::GamepadValue, 1, GamepadControl::LeftStickX, 1.0f);
  Frames(2);
  EXPECT_TRUE(helper->IsAnyPressed());
  EXPECT_FLOAT_EQ(helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::LeftStick).x, 1.0f);
  helper->smoothingEnabled = false;
  Pad(InputEventType::GamepadValue, 1, GamepadControl::LeftStickX, 0.6f);
  Frame();
  // Compared with the device's own reading instead of 0.6, so the test does not depend on how the
  // device shapes a raw axis value.
  EXPECT_FLOAT_EQ(helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::LeftStick).x,
                  Gamepads::activeDevice()->leftStick().value.x);
  Pad(InputEventType::GamepadValue, 1, GamepadControl::Action1, 0.0f);
  Pad(InputEventType::GamepadValue, 1, GamepadControl::LeftStickX, 0.0f);
  Frame();
  EXPECT_FALSE(helper->IsAnyPressed());
  // Back at rest the stored value has to be exactly zero, with no remainder that would keep the
  // view drifting.
  EXPECT_EQ(helper->smoothedTwoAxisInputControlValue[TwoAxisInputControlType::LeftStick], Vector2::zero());
  ASSERT_GE(changes.size(), 2u);
  // Looks for the press and the release anywhere in the list, because the stick may add changes of
  // its own.
  EXPECT_TRUE(std::find(changes.begin(), changes.end(), std::make_pair(GamepadControl::Action1, true)) !=
              changes.end());
  EXPECT_TRUE(std::find(changes.begin(), changes.end(), std::make_pair(GamepadControl::Action1, false)) !=
              changes.end());
  // The value 3 names no stick known to the lookup, and it has to throw instead of returning a
  // zero that looks like a stick at rest.
  EXPECT_THROW(
      InputExtensions::GetTwoAxisInputControl(*Gamepads::activeDevice(), static_cast<TwoAxisInputControlType>(3)),
      std::out_of_range);
}
