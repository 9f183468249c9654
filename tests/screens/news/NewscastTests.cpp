// The newscast player: steps entered by click, delay and Skip, the lines
// each speaking step says, the set pieces its cues switch on and off, the
// idle prompt, the replay's notice and scene change, and the anchor's turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonCodec.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/news/NewsAnchorSpeechController.h"
#include "screens/news/NewsAnchorStateManager.h"
#include "screens/news/NewsStudioManager.h"
#include "screens/news/NewsText.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/ui/TextTypeout.h"

namespace {

using Cue = SceneDirection::Cue;

// Sets the Cues part alone, so the step speaks no line and its advance settings stay as
// SceneDirection starts them. Tests move past such a step with OnClick.
SceneDirection Silent(std::vector<Cue> cues = {}) {
  SceneDirection d;
  d.overrides = DirectionOverrides::Cues;
  d.cues = std::move(cues);
  return d;
}

// The dialog field stays empty, because the spoken words come from the script text that MakeStudio
// writes. The Advance flag has to go with waitForInput and delay, since Validate resets both when
// the flag is missing. With the default arguments the step waits for a click.
SceneDirection Speaking(bool waitForInput = true, float delay = 1.0f) {
  SceneDirection d;
  d.overrides = DirectionOverrides::Dialog | DirectionOverrides::Advance;
  d.waitForInput = waitForInput;
  d.delay = delay;
  return d;
}

// A studio made by hand: every part the player uses, its set pieces scene
// objects switched on and off.
struct Studio {
  NewsStudioManager* manager = nullptr;
  NewsAnchorSpeechController* speech = nullptr;
  NewsAnchorStateManager* anchor = nullptr;
  Text* bubbleText = nullptr;
  GameObject* notice = nullptr;
  ActivableAnimation* prompt = nullptr;
  // Holds just the four types that MakeStudio builds. The pointers do not own their objects.
  std::map<StudioActivableType, GameObject*> pieces;
  GameObject* alternate = nullptr;

  // Asking for a type that MakeStudio did not build makes at() throw std::out_of_range.
  bool On(StudioActivableType type) const { return pieces.at(type)->activeSelf(); }
};

class NewscastTest : public NewsTest {
 protected:
  // The studio for `level` playing `directions`, whose lines are `script`,
  // as the newscast of `contentLevel` (by default the level's own).
  Studio MakeStudio(int level, std::vector<SceneDirection> directions, const std::string& script = "",
                    int contentLevel = 0) {
    // The text is keyed by the level being played, even when contentLevel files the directions
    // under another one. Text and level are both set before the studio is activated, so they are
    // in place when its components start.
    Texts({{"Newscast/" + std::to_string(level), script}});
    SaveState::SetLevel(level);
    Studio s;
    GameObject* root = GameObject::Create("Studio");
    // The root stays inactive while the parts are wired together, so that no component starts with
    // its pointers still unset.
    root->SetActive(false);

    GameObject* bubble = GameObject::CreateChild("Bubble", *root);
    s.bubbleText = bubble->AddComponent<Text>();
    auto* typeout = bubble->AddComponent<TextTypeout>();
    typeout->label = s.bubbleText;
    // The typeout must not begin by itself, as the speech controller decides when a line is typed.
    typeout->playOnStart = false;
    GameObject* speechObject = GameObject::CreateChild("Speech", *root);
    s.speech = speechObject->AddComponent<NewsAnchorSpeechController>();
    s.speech->panel = bubble;
    s.speech->textTypeout = typeout;

    s.anchor = GameObject::CreateChild("Anchor", *root)->AddComponent<NewsAnchorStateManager>();
    s.notice = GameObject::CreateChild("Notice", *root);
    s.notice->SetActive(false);
    GameObject* promptObject = GameObject::CreateChild("Prompt", *root);
    s.prompt = promptObject->AddComponent<ActivableAnimation>();

    s.manager = root->AddComponent<NewsStudioManager>();
    // No file is named, and the one dataset entry is added by hand below.
    s.manager->datasetFile.clear();
    // A contentLevel of 0 stands for "the same as level". Passing another number leaves the played
    // level without an entry, which is how the missing newscast is tested.
    s.manager->dataset.content.entries.push_back({contentLevel ? contentLevel : level, std::move(directions)});
    s.manager->speechController = s.speech;
    s.manager->anchor = s.anchor;
    s.manager->button = GameObject::CreateChild("Advance", *root)->AddComponent<Button>();
    s.manager->activableAnimation = s.prompt;
    s.manager->notice = s.notice;
    int z = 1;
    for (StudioCamera c : {StudioCamera::Left, StudioCamera::Right, StudioCamera::Center, StudioCamera::Intro}) {
      GameObject* camera = GameObject::CreateChild(std::string(Reflect::EnumName(c)) + " Camera", *root);
      // z runs from 1 to 4, which puts the cameras at x = -3, -1, 1 and 3 in the order of the
      // list. Each one therefore lies in a direction of its own as seen from the anchor; Center,
      // the third, is at (1, 1, 5).
      camera->transform().SetPosition(Vector3(static_cast<float>(z) * 2.0f - 5.0f, 1.0f, 5.0f));
      ++z;
      auto* v = camera->AddComponent<VirtualCamera>();
      v->SetEnabled(false);
      s.manager->cameras.entries.push_back({c, v});
    }
    for (StudioActivableType type : {StudioActivableType::SceneTransition, StudioActivableType::FieldReport,
                                     StudioActivableType::FieldBackdropLab, StudioActivableType::FieldBackdropRoad}) {
      GameObject* piece = GameObject::CreateChild(std::string(Reflect::EnumName(type)), *root);
      piece->SetActive(false);
      // The switch sits on an object of its own and not on the piece, so it stays active while the
      // piece it targets is off.
      auto* node = GameObject::CreateChild(piece->name() + " Switch", *root)->AddComponent<ActivableNode>();
      node->target = piece;
      s.manager->activables.entries.push_back({type, node});
      s.pieces[type] = piece;
    }
    s.alternate = GameObject::CreateChild("Back To Menu", *root);
    s.alternate->SetActive(false);
    auto* back = GameObject::CreateChild("Back Switch", *root)->AddComponent<ActivableNode>();
    back->target = s.alternate;
    // Kept apart from the activables list, so a test can tell which of the two ways out was taken.
    s.manager->alternateSceneTransition = back;
    // Wiring is complete, so the components may start now. The frame that follows lets them do so,
    // and a returned studio is already in step 0.
    root->SetActive(true);
    Frame();
    return s;
  }
  void Seconds(float seconds) { engine->StepSeconds(seconds); }
};

// A cue is written as type, delay and count of steps. The count runs from the step in force when
// the piece really comes on, not from the step that carries the cue. The road belongs to step 1
// but appears during step 2, so it goes off at 2 + 2 = 4 and not at 3. The report comes on at step
// 4 and goes off at 6. The lab has a count of 0 and stays on.
TEST_F(NewscastTest, CuesGoOffTheirCountOfStepsAfterTheStepInForceWhenTheyCameOn) {
  const Cue road{StudioActivableType::FieldBackdropRoad, 0.5f, 2};
  const Cue report{StudioActivableType::FieldReport, 0.0f, 2};
  const Cue lab{StudioActivableType::FieldBackdropLab, 0.0f, 0};
  Studio s = MakeStudio(
      1, {Silent(), Silent({road}), Silent(), Silent(), Silent({report, lab}), Silent(), Silent(), Silent()});
  s.manager->OnClick();  // step 1: the road waits half a second
  s.manager->OnClick();  // step 2 before it comes on
  // Longer than the road's delay of 0.5 s, with step 2 already in force.
  Seconds(0.6f);
  ASSERT_TRUE(s.On(StudioActivableType::FieldBackdropRoad));

  struct Case {
    int step;
    bool road, report, lab;
  };
  // Step 3 is the telling one: a count taken from step 1 would have switched the road off there.
  for (Case c : {Case{3, true, false, false}, Case{4, false, true, true}, Case{5, false, true, true},
                 Case{6, false, false, true}, Case{7, false, false, true}}) {
    s.manager->OnClick();
    // Gives cues without a delay a frame in which to take effect before the pieces are looked at.
    Frame();
    SCOPED_TRACE(c.step);
    ASSERT_EQ(s.manager->index, c.step);
    EXPECT_EQ(s.On(StudioActivableType::FieldBackdropRoad), c.road);
    EXPECT_EQ(s.On(StudioActivableType::FieldReport), c.report);
    EXPECT_EQ(s.On(StudioActivableType::FieldBackdropLab), c.lab);
  }
}

// The first click during typing is spent on finishing the line, and the second one moves on. The
// script is written in mixed case and the bubble shows it in capitals.
TEST_F(NewscastTest, AClickWhileALineTypesOnlyCompletesIt) {
  Studio s = MakeStudio(1, {Speaking(), Silent()}, "Breaking news");
  // Thirteen characters at 0.15 s each need about 1.95 s, so the line is still incomplete here.
  Seconds(0.5f);
  ASSERT_TRUE(s.manager->isTyping);
  EXPECT_NE(s.bubbleText->text, "BREAKING NEWS");

  s.manager->OnClick();
  EXPECT_EQ(s.manager->index, 0);
  EXPECT_FALSE(s.manager->isTyping);
  EXPECT_EQ(s.bubbleText->text, "BREAKING NEWS");

  s.manager->OnClick();
  EXPECT_EQ(s.manager->index, 1);
}

TEST_F(NewscastTest, TheIdlePromptComesItsTimeAfterTheLineEndsAndAClickRemovesIt) {
  Studio s = MakeStudio(1, {Speaking(), Silent()}, "0123456789");  // typed in 1.5 s
  Seconds(6.2f);
  EXPECT_FALSE(s.prompt->IsActive()) << "5 s after the step began, the line still typing for 1.5 of them";
  Seconds(0.5f);
  EXPECT_TRUE(s.prompt->IsActive());

  // The line is fully typed by now, so this click enters the next step as well as hiding the
  // prompt.
  s.manager->OnClick();
  EXPECT_FALSE(s.prompt->IsActive());
  EXPECT_EQ(s.manager->index, 1);
}

TEST_F(NewscastTest, AnAutomaticStepMovesOnOnceItsDelayIsOverAndItsLineTyped) {
  // Twenty characters at 0.15 s: typed after 3 s, well past the delay of 1 s.
  Studio s = MakeStudio(1, {Speaking(false, 1.0f), Silent()}, "ABCDEFGHIJKLMNOPQRST");
  // At 2.8 s the delay is long over but the line is not finished, so the step must hold. At 3.2 s
  // both conditions are met.
  Seconds(2.8f);
  EXPECT_EQ(s.manager->index, 0);
  Seconds(0.4f);
  EXPECT_EQ(s.manager->index, 1);
  // The silent step that follows leaves the finished line standing in the bubble.
  EXPECT_EQ(s.bubbleText->text, "ABCDEFGHIJKLMNOPQRST");
}

// Skip jumps from step 0 straight to step 9, the last of ten. The line has to be the one for that
// step, L9, and not the next one in the order of speaking.
TEST_F(NewscastTest, SkipEntersTheLastStepWithItsOwnLineAndMarksTheNewscastPlayed) {
  std::vector<SceneDirection> steps(10, Speaking());
  steps[0] = Speaking(false, 0.1f);  // an automatic first step, whose advance must not outlive the skip
  Studio s = MakeStudio(2, steps, "L0\nL1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9");
  ASSERT_FALSE(SaveState::HasPlayedCinematic(2));

  s.manager->Skip();
  EXPECT_EQ(s.manager->index, 9);
  EXPECT_TRUE(SaveState::HasPlayedCinematic(2));
  // Well past the first step's delay of 0.1 s, so an advance left over from it would have fired by
  // now. It is also enough time to type the two characters of L9.
  Seconds(3.0f);
  EXPECT_EQ(s.manager->index, 9);
  EXPECT_EQ(s.speech->LastContent(), "L9");
  EXPECT_EQ(s.bubbleText->text, "L9");
}

// With two steps, the first click already enters the last one, and entering it is what marks the
// newscast as played. The further clicks find no step to go to.
TEST_F(NewscastTest, ClickingToTheLastStepMarksItPlayedAndClicksAfterItDoNothing) {
  Studio s = MakeStudio(3, {Silent(), Silent()});
  s.manager->OnClick();
  EXPECT_TRUE(SaveState::HasPlayedCinematic(3));
  s.manager->OnClick();
  s.manager->OnClick();
  Frame();
  EXPECT_EQ(s.manager->SceneDirections().size(), 2u);
}

// Both levels are marked as played beforehand, yet only level 3 counts as a replay; level 6 keeps
// the normal scene change. On a replay the same SceneTransition cue switches on the alternate
// object, and the usual piece stays off.
TEST_F(NewscastTest, AReplayOfADayShowsTheNoticeAndLeavesByTheAlternateSceneChange) {
  struct Case {
    int level;
    bool replay;
  };
  for (Case c : {Case{3, true}, Case{6, false}}) {
    SCOPED_TRACE(c.level);
    // Must come before MakeStudio, because the notice is expected as soon as the studio has
    // started.
    SaveState::MarkCinematicPlayed(c.level, true);
    const Cue leave{StudioActivableType::SceneTransition, 0.0f, 0};
    Studio s = MakeStudio(c.level, {Silent(), Silent({leave})});
    EXPECT_EQ(s.notice->activeSelf(), c.replay);
    s.manager->OnClick();
    Seconds(0.1f);
    EXPECT_EQ(s.alternate->activeSelf(), c.replay);
    EXPECT_EQ(s.On(StudioActivableType::SceneTransition), !c.replay);
    // Both studios live in the same engine, so the first is switched off before the second is
    // built.
    s.manager->gameObject()->SetActive(false);
  }
}

// Twelve seconds is far beyond the 5 s after which the prompt appears on other levels. The button
// stays usable, so the player can still click onward.
TEST_F(NewscastTest, TheFinaleNeverShowsTheIdlePrompt) {
  Studio s = MakeStudio(6, {Silent(), Silent()});
  Seconds(12.0f);
  EXPECT_FALSE(s.prompt->IsActive());
  EXPECT_TRUE(s.manager->button->interactable());
}

// The directions are filed under level 1 while level 4 is played. The studio logs the error and
// switches on the scene change at its start, without a click, so the player is not left in an
// empty studio.
TEST_F(NewscastTest, ALevelWithoutANewscastIsAnErrorAndTheStudioIsLeft) {
  Studio s = MakeStudio(4, {Silent()}, "", 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no content for level 4"));
  EXPECT_TRUE(s.On(StudioActivableType::SceneTransition));
}

// The first step already cuts to the Center camera, so the turn is under way when MakeStudio
// returns. It has two halves: from the start to the pivot over progress 0 to 0.5, then from the
// pivot to the target.
TEST_F(NewscastTest, CuttingToAnotherCameraTurnsTheAnchorThroughATiltedPivot) {
  SceneDirection center;
  center.overrides = DirectionOverrides::Camera;
  center.camera = StudioCamera::Center;
  SceneDirection again = center;
  Studio s = MakeStudio(1, {center, again});
  ASSERT_TRUE(s.anchor->IsAnimating());
  const Vector3 toCamera = s.anchor->currentCamera->transform().position() + s.anchor->cameraOffset;
  const Vector3 d = toCamera.normalized();
  const Quaternion start = Quaternion::identity();
  // Looking along -d points the figure's forward axis away from the camera.
  const Quaternion target = Quaternion::LookRotation(-d);
  // The pivot lies two thirds of the way to the target, tilted by 15 degrees about the horizontal
  // axis at right angles to the camera direction.
  const Quaternion pivot =
      Quaternion::Lerp(start, target, 2.0f / 3.0f) * Quaternion::AngleAxis(15.0f, Vector3::Cross(Vector3::up(), d));
  EXPECT_LT(Quaternion::Angle(s.anchor->PivotRotation(), pivot), 0.01f);
  EXPECT_LT(Quaternion::Angle(s.anchor->RotationAt(0.5f), pivot), 0.01f);
  // Progress 0.25 is halfway through the first half, hence a Slerp factor of 0.5; 0.75 is likewise
  // the middle of the second half.
  EXPECT_LT(Quaternion::Angle(s.anchor->RotationAt(0.25f), Quaternion::Slerp(start, pivot, 0.5f)), 0.01f);
  EXPECT_LT(Quaternion::Angle(s.anchor->RotationAt(0.75f), Quaternion::Slerp(pivot, target, 0.5f)), 0.01f);

  // Long enough for the turn to finish and the anchor to rest exactly on the target.
  Seconds(1.2f);
  EXPECT_FALSE(s.anchor->IsAnimating());
  EXPECT_LT(Quaternion::Angle(s.anchor->transform().rotation(), target), 0.01f);
  // The back of the figure faces the camera.
  EXPECT_LT((s.anchor->transform().rotation() * Vector3::forward() + d).magnitude(), 0.001f);

  s.manager->OnClick();  // the same camera again: no turn
  EXPECT_FALSE(s.anchor->IsAnimating());
}

// A CR LF pair ends one line, not two, and a lone CR ends one as well. A line end closes the line
// before it, so a final one adds no empty line, while an empty line in the middle is kept. Empty
// text has no lines at all.
TEST(NewsText, ReadsLinesEndedByAnyKindOfLineEnd) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(NewsText::ReadLines("a\r\nb\nc\rd\n"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(NewsText::ReadLines("a\n\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(NewsText::ReadLines("\r\n"), (Lines{""}));
  EXPECT_TRUE(NewsText::ReadLines("").empty());
}

// The cases cover a key that is not accepted, an unknown pose name, and negative delays in a step
// and in a cue. The field is searched for as a substring, so an entry may give just the tail of
// the full path.
TEST(NewscastDataset, BadDataIsAnErrorNamingTheFileAndTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
  for (Case c : {Case{R"({"content": [{"key": 7, "value": []}]})", "content[0].key"},
                 Case{R"({"content": [{"key": 1, "value": [{"pose": "Dance"}]}]})", "pose"},
                 Case{R"({"content": [{"key": 1, "value": [{"delay": -1}]}]})", "content[0].value[0].delay"},
                 Case{R"({"content": [{"key": 2, "value": [{"cues": [{"delay": -0.5}]}]}]})", "cues[0].delay"}}) {
    SCOPED_TRACE(c.json);
    try {
      // Parse has to throw; reaching the next statement means that bad data was accepted.
      NewscastDataset::Parse(c.json, "datasets/Newscasts.json");
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("datasets/Newscasts.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
  }
}

// Only the Dialog flag is set, and the other parts are given values that differ from what they are
// reset to, so that each reset shows. The dialog survives because its flag is present.
TEST(NewscastDataset, ValidationResetsEveryPartWhoseFlagIsMissing) {
  NewscastDataset d;
  SceneDirection step;
  step.overrides = DirectionOverrides::Dialog;
  step.camera = StudioCamera::Left;
  step.dialog = "kept";
  step.cues.push_back({StudioActivableType::FieldReport, 1.0f, 2});
  step.pose = NewsAnchorPose::ArmsOut;
  step.waitForInput = false;
  step.delay = 4.0f;
  d.content.entries.push_back({1, {step}});
  d.Validate();
  const SceneDirection v = d.GetContent(1)[0];
  EXPECT_EQ(v.camera, StudioCamera::None);
  EXPECT_EQ(v.dialog, "kept");
  EXPECT_TRUE(v.cues.empty());
  EXPECT_EQ(v.pose, NewsAnchorPose::Neutral);
  EXPECT_TRUE(v.waitForInput);
  EXPECT_EQ(v.delay, 1.0f);
  // A level without an entry throws; it does not give an empty list.
  EXPECT_THROW(d.GetContent(2), std::out_of_range);
}

}  // namespace
