// The typewriter label and the toggle group's stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"
#include "toolkit/ui/TextTypeout.h"
#include "toolkit/ui/ToggleGroupExtended.h"

namespace {

// Drives a label that reveals its text step by step, a toggle group that moves its selection among
// siblings, and small widgets fed by flags, presses or elapsed time. Three fixtures build on
// EngineTest: the first two create the objects their tests share, while the last leaves that to
// each test and can swap in its own localized texts. Tests advance time by hand through Frame or
// StepSeconds, then read the label, the selection or an event counter. Components are mostly
// configured while inactive or disabled, because enabling them can already push a value to the
// screen.
class TypeoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
    GameObject* g = GameObject::Create("News");
    // Inactive while the components are added, so playOnStart is off and the listener is in place
    // before the object comes alive. Tests can then count finishes from zero.
    g->SetActive(false);
    label = g->AddComponent<Text>();
    typeout = g->AddComponent<TextTypeout>();
    typeout->playOnStart = false;
    typeout->OnFinished.Add([this] { ++finished; });
    g->SetActive(true);
    Frame(0.0f);  // Start: the label is taken
  }
  // Label texts after each of `frames` frames of `dt`, each new one once.
  std::vector<std::string> Watch(int frames, float dt) {
    // The list opens with the text already showing before the first frame, so what Type writes at
    // once is part of the result. Comparing with the last entry alone folds repeats in a row, but
    // a text that returned later would be listed again.
    std::vector<std::string> seen{label->text};
    for (int i = 0; i < frames; ++i) {
      Frame(dt);
      if (seen.back() != label->text) seen.push_back(label->text);
    }
    return seen;
  }
  Text* label = nullptr;
  TextTypeout* typeout = nullptr;
  int finished = 0;
};

TEST_F(TypeoutTest, EachStepRevealsOneMoreCharacterThenThePlainText) {
  typeout->Type("abc");
  EXPECT_EQ(label->text, "a<color=#FFFFFF00>bc</color>");
  EXPECT_EQ(typeout->content, "abc");
  // Twenty frames of 0.05 s make one second, well past the finish of three characters at about
  // 0.45 s. The surplus frames would expose a late change or a second finish.
  const std::vector<std::string> seen = Watch(20, 0.05f);
  const std::vector<std::string> expected{"a<color=#FFFFFF00>bc</color>", "ab<color=#FFFFFF00>c</color>",
                                          "abc<color=#FFFFFF00></color>", "abc"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(finished, 1);
}

// The checks sit on both sides of multiples of 0.15 s: 0.14 and 0.16 around the second character,
// 0.31 just after the third, 0.43 and 0.48 around the finish. The last character therefore keeps
// its full interval before the tags are dropped.
TEST_F(TypeoutTest, StepsComeCharacterTypeTimeApartAndFinishAfterTheLast) {
  typeout->Type("abc");
  Frame(0.14f);
  EXPECT_EQ(label->text, "a<color=#FFFFFF00>bc</color>");
  Frame(0.02f);  // 0.16 s
  EXPECT_EQ(label->text, "ab<color=#FFFFFF00>c</color>");
  Frame(0.15f);  // 0.31 s
  EXPECT_EQ(label->text, "abc<color=#FFFFFF00></color>");
  Frame(0.12f);  // 0.43 s
  EXPECT_EQ(finished, 0);
  Frame(0.05f);  // 0.48 s
  EXPECT_EQ(label->text, "abc");
  EXPECT_EQ(finished, 1);
}

// No frame runs after Type, so both the cleared label and the finish must come from the call
// itself. A caller that waits for OnFinished has to subscribe before calling Type.
TEST_F(TypeoutTest, AnEmptyTextFinishesWithinTheCall) {
  label->text = "old";
  typeout->Type("");
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(finished, 1);
}

// Fill raises the finish itself and leaves content at the text given to Type. The two seconds that
// follow exceed what six characters would need, so a typeout still running would overwrite the
// label or raise the count to 2.
TEST_F(TypeoutTest, FillStopsTheTypeoutWhichRaisesNothingMore) {
  typeout->Type("abcdef");
  Frame(0.2f);
  typeout->Fill("done");
  EXPECT_EQ(label->text, "done");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(typeout->content, "abcdef");
  Watch(20, 0.1f);
  EXPECT_EQ(label->text, "done");
  EXPECT_EQ(finished, 1);
}

TEST_F(TypeoutTest, ACharacterOfTwoUnitsTakesTwoStepsAndIsNeverCut) {
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, a surrogate pair in UTF-16
  const std::string text = "a" + clef + "b";
  // Cuts are byte offsets into the UTF-8 string. The clef takes four bytes, so after "a" at 1 both
  // of its steps cut at 5, and "b" ends at 6. No cut lands at 2, 3 or 4, inside the character.
  EXPECT_EQ(TextTypeout::StepCuts(text), (std::vector<size_t>{1, 5, 5, 6}));
  typeout->Type(text);
  const std::vector<std::string> seen = Watch(24, 0.05f);
  const std::string tag = "<color=#FFFFFF00>";
  // Four steps give only three tagged texts, since the clef's two steps produce the same string
  // and Watch lists it once.
  const std::vector<std::string> expected{"a" + tag + clef + "b</color>", "a" + clef + tag + "b</color>",
                                          text + tag + "</color>", text};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(finished, 1);
}

// A format that cannot be applied costs only the animation: the full text appears at once, the
// finish is still raised and a single error is logged.
TEST_F(TypeoutTest, AMalformedFormatLogsAndShowsTheText) {
  typeout->format = "{1}";
  typeout->Type("abc");
  EXPECT_EQ(label->text, "abc");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

class ToggleGroupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* bar = GameObject::Create("Bar");
    group = bar->AddComponent<ToggleGroupExtended>();
    // Having no toggle on must be allowed, because TurnOn(-1) and the cases that start from -1
    // depend on it.
    group->allowSwitchOff = true;
    for (int i = 0; i < 4; ++i) {
      GameObject* g = GameObject::CreateChild("Toggle " + std::to_string(i), *bar);
      Toggle* t = g->AddComponent<Toggle>();
      t->SetIsOnWithoutNotify(false);
      toggles.push_back(t);
    }
    // Registered last first: stepping follows the siblings, not this order.
    for (int i = 3; i >= 0; --i) toggles[static_cast<size_t>(i)]->SetGroup(group);
  }
  // Gives the index of the toggle that is on, or -1 for none. A second one fails the test here, so
  // each caller also checks that the selection is single.
  int OnIndex() const {
    int on = -1;
    for (size_t i = 0; i < toggles.size(); ++i)
      if (toggles[i]->isOn()) {
        EXPECT_EQ(on, -1) << "more than one on";
        on = static_cast<int>(i);
      }
    return on;
  }
  // Clears the group first so that no earlier selection carries over; a negative index leaves it
  // with none on.
  void TurnOn(int i) {
    group->SetAllTogglesOff(false);
    if (i >= 0) toggles[static_cast<size_t>(i)]->SetIsOn(true);
  }
  ToggleGroupExtended* group = nullptr;
  std::vector<Toggle*> toggles;
};

TEST_F(ToggleGroupTest, SelectNextToggleStepsOverCandidatesBySiblingIndex) {
  struct Case {
    int on;
    int increment;
    int expected;
  };
  // The target is the current index plus the increment, moved once by the count of 4 if it falls
  // outside. From 3, +1 gives 4 and wraps to 0; from 2, -4 gives -2 and wraps to 2. With none on
  // the start is -1, so a step of -1 gives -2 and wraps to 2, not to the last.
  for (const Case& c : {
           Case{1, 1, 2},
           Case{1, -1, 0},
           Case{3, 1, 0},
           Case{0, -1, 3},
           Case{1, 4, 1},
           Case{2, -4, 2},
           Case{-1, 1, 0},   // none on: the first
           Case{-1, -1, 2},  // none on: the second to last
           Case{1, 0, 1},
       }) {
    TurnOn(c.on);
    group->SelectNextToggle(c.increment);
    EXPECT_EQ(OnIndex(), c.expected) << "on " << c.on << " step " << c.increment;
  }
  // The group still lists its toggles in the order of registration, so stepping must not reorder
  // that list.
  EXPECT_EQ(group->Toggles().front(), toggles[3]);
}

TEST_F(ToggleGroupTest, SelectNextToggleSkipsHiddenAndLockedToggles) {
  toggles[1]->gameObject()->SetActive(false);
  toggles[2]->SetInteractable(false);
  // The locked toggle still counts as active and only the hidden one drops out. Stepping is
  // stricter and leaves just 0 and 3 as candidates, hence 0 to 3 and back to 0.
  EXPECT_EQ(group->ActiveToggles().size(), 3u);
  TurnOn(0);
  group->SelectNextToggle(1);
  EXPECT_EQ(OnIndex(), 3);
  group->SelectNextToggle(1);
  EXPECT_EQ(OnIndex(), 0);
}

TEST_F(ToggleGroupTest, WithoutCandidatesOrBeyondTheOneWrapNothingHappens) {
  TurnOn(1);
  // 1 + 9 is 10, and one wrap by 4 leaves 6, still outside 0 to 3, so the selection stays as it
  // was.
  group->SelectNextToggle(9);  // beyond the single wrap
  EXPECT_EQ(OnIndex(), 1);
  group->SetTogglesInteractable(false);
  group->SelectNextToggle(1);
  EXPECT_EQ(OnIndex(), 1);
  group->SetTogglesInteractable(true);
  // One candidate, none on, a step back: outside the list after the wrap.
  for (int i = 1; i < 4; ++i) toggles[static_cast<size_t>(i)]->gameObject()->SetActive(false);
  TurnOn(-1);
  // The start of -1 less 1 is -2, and a wrap by the single candidate gives -1, which selects
  // nothing. The forward step below reaches 0 directly.
  group->SelectNextToggle(-1);
  EXPECT_EQ(OnIndex(), -1);
  group->SelectNextToggle(1);
  EXPECT_EQ(OnIndex(), 0);
}

TEST_F(ToggleGroupTest, BulkSettersReachEveryRegisteredToggle) {
  group->SetTogglesOn(true);
  EXPECT_EQ(group->OnToggles().size(), 1u);  // the group keeps at most one on
  // Hiding empties ActiveToggles, so showing them again has to go through the registered toggles;
  // going through the active ones would find none.
  group->SetTogglesActive(false);
  EXPECT_TRUE(group->ActiveToggles().empty());
  group->SetTogglesActive(true);
  EXPECT_EQ(group->ActiveToggles().size(), 4u);
}

}  // namespace

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/ui/EventData.h"
#include "foundation/util/Localization.h"
#include "toolkit/ui/ToggleWidgets.h"

namespace {

class SmallWidgetTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
  }
  void TearDown() override {
    // The saved path is set only by Texts, so tests without texts of their own skip this. The path
    // goes back before the reload, which then reads the usual texts again for later tests.
    if (!savedData_.empty()) {
      Application::SetDataPath(savedData_);
      Localization::Reload();
      std::filesystem::remove_all(TextsRoot());
    }
    EngineTest::TearDown();
  }
  // The notifications' keys are authored per scene: the tests bring texts
  // of their own rather than the game's.
  void Texts(const std::string& json) {
    std::filesystem::create_directories(TextsRoot() / "localization");
    // The stream is a temporary that closes at the end of this statement, so the JSON is fully
    // written before Reload reads it.
    std::ofstream(TextsRoot() / "localization" / "en.json") << json;
    savedData_ = Application::dataPath();
    Application::SetDataPath(TextsRoot());
    Localization::Reload();
  }

 private:
  static std::filesystem::path TextsRoot() {
    // The process id keeps test programs running at the same time out of each other's folder.
    return std::filesystem::temp_directory_path() / ("disaster-city-widget-texts-" + std::to_string(::getpid()));
  }
  std::filesystem::path savedData_;
};

TEST_F(SmallWidgetTest, FlagsDriveObjectsAndComponentsWithInvert) {
  GameObject* target = GameObject::Create("Panel");
  auto* node = GameObject::Create("Switch")->AddComponent<ToggleNode>();
  // Disabled while target and invert are set, so that the push on enabling already works with
  // both.
  node->SetEnabled(false);
  node->target = target;
  node->invert = true;
  node->SetEnabled(true);  // the binding base pushes isEnabled (false): shown
  EXPECT_TRUE(target->activeSelf());
  node->isEnabled.SetValue(true);
  EXPECT_FALSE(target->activeSelf());

  auto* label = GameObject::Create("Label")->AddComponent<Text>();
  auto* behaviour = GameObject::Create("Switch")->AddComponent<ToggleBehaviour>();
  behaviour->target = label;
  behaviour->isEnabled.SetValue(true);
  EXPECT_TRUE(label->enabled());
  behaviour->isEnabled.SetValue(false);
  EXPECT_FALSE(label->enabled());
}

TEST_F(SmallWidgetTest, TheFlagNotificationShowsOnceOnEnabling) {
  GameObject* g = GameObject::Create("Notice");
  g->SetActive(false);
  auto* label = g->AddComponent<Text>();
  auto* notice = g->AddComponent<ToggleNotification>();
  notice->label = label;
  // The texts must be loaded before the object is activated, because enabling looks up the key at
  // once. The label shows them in capitals with a no-break space between the words.
  Texts(R"({"Notification/SoundOn": "Sound on", "Notification/SoundOff": "Sound off"})");
  notice->textTrue = "Notification/SoundOn";
  notice->textFalse = "Notification/SoundOff";
  g->SetActive(true);
  EXPECT_EQ(label->text, "SOUND\u00A0OFF") << "the push on enabling shows it";
  notice->value.SetValue(true);
  EXPECT_EQ(label->text, "SOUND\u00A0ON");
}

TEST_F(SmallWidgetTest, TheCameraNotificationIsSilentInTheFirstFrame) {
  GameObject* g = GameObject::Create("Camera Mode");
  auto* label = g->AddComponent<Text>();
  auto* notice = g->AddComponent<ToggleCameraControlNotification>();
  notice->label = label;
  Texts(R"({"Camera/Automatic": "Automatic camera", "Camera/Manual": "Manual camera"})");
  notice->automaticCamera = "Camera/Automatic";
  notice->manualCamera = "Camera/Manual";
  Frame();  // Start runs here; the end of this frame sets it up
  EXPECT_TRUE(notice->initialized);
  GameObject* h = GameObject::Create("Second");
  auto* early = h->AddComponent<ToggleCameraControlNotification>();
  early->label = h->AddComponent<Text>();
  // No frame has passed since this second notification was created, so the change must leave its
  // label empty. The first one, already set up, shows the same change.
  early->OnToggleChanged(true);
  EXPECT_TRUE(early->label->text.empty());
  notice->OnToggleChanged(true);
  EXPECT_EQ(label->text, "AUTOMATIC CAMERA");
  notice->OnToggleChanged(false);
  EXPECT_EQ(label->text, "MANUAL CAMERA");
  notice->SetEnabled(false);
  EXPECT_TRUE(label->text.empty());
}

TEST_F(SmallWidgetTest, APressProxyRaisesOnlyShortFreeReleases) {
  auto* proxy = GameObject::Create("Backdrop")->AddComponent<PressProxy>();
  int clicks = 0;
  proxy->onClicked.AddListener([&clicks] { ++clicks; });
  PointerEventData e;
  proxy->OnPointerDown(e);
  engine->StepSeconds(0.3f);
  proxy->OnPointerUp(e);
  EXPECT_EQ(clicks, 1);
  proxy->OnPointerDown(e);
  engine->StepSeconds(0.6f);
  proxy->OnPointerUp(e);
  EXPECT_EQ(clicks, 1) << "held 0.5 s or longer";
  proxy->OnPointerDown(e);
  // No time passes between this press and its release, so only the object set in pointerPress can
  // be what holds back the click.
  e.pointerPress = proxy->gameObject();
  proxy->OnPointerUp(e);
  EXPECT_EQ(clicks, 1) << "a control took the press";
}

TEST_F(SmallWidgetTest, AlternatingTextsBeginWithTheSecond) {
  GameObject* g = GameObject::Create("Blink");
  auto* label = g->AddComponent<Text>();
  auto* blink = g->AddComponent<ToggleText>();
  blink->textA = "A";
  blink->textB = "B";
  Frame();
  EXPECT_EQ(label->text, "B");
  // The extra 0.05 s puts the check clear of the switch at about one second.
  engine->StepSeconds(1.05f);
  EXPECT_EQ(label->text, "A");
  engine->StepSeconds(1.0f);
  EXPECT_EQ(label->text, "B");
  blink->SetEnabled(false);
  engine->StepSeconds(1.0f);
  blink->SetEnabled(true);
  // Three seconds would hold about three switches and end on A if the alternation had resumed, so
  // B shows that enabling again does not restart it.
  engine->StepSeconds(3.0f);
  EXPECT_EQ(label->text, "B") << "once it has seen itself disabled it stays";
}

}  // namespace
