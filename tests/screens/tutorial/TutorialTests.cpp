// The guided tutorials: the choice of the feature a level explains, a
// tutorial played on a stepped clock (pause, clicks, the walk, the end), a
// feature without steps, the first run, the dataset's checks, and the small
// onboarding parts (reset, badges, unlock-hidden nodes, the content strip).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../news/NewsFixture.h"
#include "control/editor/EditorController.h"
#include "control/input/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/JsonCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SessionDetails.h"
#include "play/records/IGameState.h"
#include "screens/news/NewsAnchorSpeechController.h"
#include "screens/tutorial/ContentOffsetter.h"
#include "screens/tutorial/ExplainableViews.h"
#include "screens/tutorial/TriggerTutorial.h"
#include "screens/tutorial/TutorialManager.h"
#include "screens/tutorial/TweenFieldAnchor.h"
#include "toolkit/app/TimeHelper.h"
#include "toolkit/ui/TextTypeout.h"

namespace {

using Feature = ExplainableFeature;
using Location = TutorialContent::Location;
using Side = TutorialContent::Side;

// The level's edit mode alone; the rest answers nothing.
class TutorialGameState : public Component, public IGameState {
 public:
  int MaxStrikeCount() const override { return 0; }
  void SetMaxStrikeCount(int) override {}
  bool MassPlantTrees() const override { return false; }
  void SetMassPlantTrees(bool) override {}
  ::AvailableDisasters AvailableDisasters() const override { return ::AvailableDisasters::None; }
  bool IsDisasterAvailable(::DisasterType) const override { return false; }
  void SetAvailableDisasters(::AvailableDisasters) override {}
  int SetpieceDisasterCharge() const override { return 0; }
  void SetSetpieceDisasterCharge(int) override {}
  int SetpieceDisasterCost() const override { return 0; }
  int StrikeCount() const override { return 0; }
  void AddStrike(int) override {}
  void AddStrikeEnergy(int) override {}
  int GetPowerupOpportunityCount(::UpgradeType) const override { return 0; }
  bool IsGameEnded() const override { return false; }
  ::GameEndType GameEndState() const override { return ::GameEndType::None; }
  ::ObjectiveType ActiveObjectiveType() const override { return ::ObjectiveType::General; }
  // The manager writes this flag through IGameState, and the tests read it back to see whether a
  // step put the level into edit mode.
  bool EditMode() const override { return editMode; }
  void SetEditMode(bool value) override { editMode = value; }
  void SaveCity(int, int, ::SaveFlags, const City::SupplementaryData*) override {}
  bool editMode = false;
  static void DescribeType(Reflect::TypeBuilder<TutorialGameState>& t) { t.Base<Component>(); }
};

// Builds one step of a tutorial. Whatever a caller leaves out stays neutral: no highlight, no
// disaster, no tool, so Step(Location::R) is a place to stand and nothing else.
TutorialContent Step(Location at, NewsAnchorPose pose = NewsAnchorPose::Neutral,
                     TutorialContent::Highlight highlight = TutorialContent::Highlight::None,
                     DisasterType disaster = DisasterType::None, EditorTool tool = EditorTool::None) {
  TutorialContent c;
  c.location = at;
  c.pose = pose;
  c.highlight = highlight;
  c.disasterType = disaster;
  c.tool = tool;
  return c;
}

// Wires a whole tutorial by hand: the manager, the walking figure, the speech bubble with its
// typed text, the button, and the three services that a step changes.
class TutorialTest : public NewsTest {
 protected:
  // Plain pointers into the objects MakeRig creates. The struct owns none of them, and they are of
  // use only while the test's engine lives.
  struct Rig {
    TutorialManager* manager;
    TweenFieldAnchor* walk;
    NewsAnchorSpeechController* speech;
    Text* bubble;
    Button* button;
    GameObject* intro;
    TutorialGameState* state;
    PlayerController* player;
    EditorController* editor;
  };
  Rig MakeRig() {
    Rig r{};
    GameObject* services = GameObject::Create("Services");
    // The services are never switched on. The tests use them as holders of state: the manager
    // writes edit mode, disaster and tool there, and the checks read them.
    services->SetActive(false);
    r.state = services->AddComponent<TutorialGameState>();
    r.player = services->AddComponent<PlayerController>();
    r.editor = services->AddComponent<EditorController>();

    GameObject* root = GameObject::Create("Tutorial Manager");
    // The root stays off while its fields are filled in. Activate switches it on, so a test can
    // tell from activeSelf whether a tutorial has started.
    root->SetActive(false);
    root->AddComponent<RectTransform>();
    GameObject* bubble = GameObject::CreateChild("Bubble", *root);
    bubble->AddComponent<RectTransform>();
    r.bubble = bubble->AddComponent<Text>();
    auto* typeout = bubble->AddComponent<TextTypeout>();
    typeout->label = r.bubble;
    // The bubble must not type by itself when its object comes on; its text starts with the step.
    typeout->playOnStart = false;
    // A tutorial pauses the game while it talks. Typing on scaled time would stand still for the
    // whole pause.
    typeout->updateMode = TextTypeout::UpdateMode::UnscaledTime;
    r.speech = GameObject::CreateChild("Speech", *root)->AddComponent<NewsAnchorSpeechController>();
    r.speech->panel = bubble;
    r.speech->textTypeout = typeout;
    GameObject* figure = GameObject::CreateChild("Figure", *root);
    figure->AddComponent<RectTransform>();
    r.walk = figure->AddComponent<TweenFieldAnchor>();
    r.intro = GameObject::CreateChild("Intro", *root);
    r.button = GameObject::CreateChild("Button", *root)->AddComponent<Button>();

    r.manager = root->AddComponent<TutorialManager>();
    // The figure and the manager point at each other: the manager sends it to a place, and the
    // walk has the manager at hand in return.
    r.walk->tutorialManager = r.manager;
    // The steps used by the tests are the entries pushed below, not those of a dataset file.
    r.manager->datasetFile.clear();
    // Two steps that differ in every respect, so each change between them shows: the first stands
    // at CR and highlights a disaster, the second stands at L and highlights an editor tool.
    r.manager->dataset.content.entries.push_back(
        {Feature::General,
         {Step(Location::CR, NewsAnchorPose::ArmsOut, TutorialContent::Highlight::Disaster, DisasterType::Tornado),
          Step(Location::L, NewsAnchorPose::PointLeft, TutorialContent::Highlight::Tool, DisasterType::None,
               EditorTool::EditLand)}});
    r.manager->dataset.content.entries.push_back({Feature::IntroPhase0, {Step(Location::R)}});
    // The key is present but its list is empty. This is the feature without steps that the warning
    // test activates.
    r.manager->dataset.content.entries.push_back({Feature::Defenses, {}});
    r.manager->firstRunContent = Step(Location::L, NewsAnchorPose::BothArmsUp);
    r.manager->gameState = r.state;
    r.manager->playerController = r.player;
    r.manager->editorController = r.editor;
    r.manager->animationTween = r.walk;
    r.manager->speechController = r.speech;
    r.manager->anchorIntro = r.intro;
    r.manager->button = r.button;
    // Spreads the places evenly, x = 0.2 * i - 0.25, so from -0.25 for the first to 0.75 for the
    // last. Each place has its own anchor, so comparing anchors is enough to tell places apart.
    for (int i = 0; i <= 5; ++i)
      r.manager->anchorLocations.entries.push_back({static_cast<Location>(i), Vector2(0.2f * i - 0.25f, 0.0f)});
    r.manager->speechControllerAnchors.entries = {{Side::Right, Rect(0.5f, 0.5f, 0.4f, 0.3f)},
                                                  {Side::Left, Rect(0.1f, 0.5f, 0.4f, 0.3f)}};
    // Some tests build a rig more than once. The count starts again with each, so an end reported
    // by an earlier rig is not taken for one of the new rig.
    finished = 0;
    r.manager->OnFinished().Add([this] { ++finished; });
    return r;
  }
  // A test may stop while its tutorial still holds the pause. The time scale is static and would
  // carry that pause into the next test, so it is put back first.
  void TearDown() override {
    TimeHelper::SetTimeScale(1.0f);
    NewsTest::TearDown();
  }
  int finished = 0;
};

}  // namespace

REGISTER_TYPE(TutorialGameState)

TEST(TutorialChoice, EachLevelExplainsTheFirstFeatureItShowsThatIsNotExplainedYet) {
  using F = TriggerTutorial::Facts;
  struct Case {
    const char* name;
    F facts;
    std::set<Feature> explained;
    Feature expected;
  };
  // The facts are given in order: introduction or not, mode, objective, detailed objective, then
  // three that default to nothing special and are set only in the crowded case.
  const F launch{false, GameMode::StoryMode, ObjectiveType::Challenge, DetailedObjectiveType::LaunchMegastructure};
  F generalLaunch = launch;
  generalLaunch.objective = ObjectiveType::General;
  // Matches three rows at once. The last cases explain one feature more each time, which uncovers
  // the order in which the rows are tried: defenses, merge, planting, then none.
  F crowded{false, GameMode::StoryMode, ObjectiveType::Specific, DetailedObjectiveType::Target, true, 3, true};
  // The introduction is the one row chosen although it is already explained. The others drop out
  // once explained, and a later row gets its turn only if its own facts match: after the launch
  // pad, the general objective yields General while the challenge yields None.
  const Case cases[] = {
      {"intro, explained", {true, GameMode::StoryMode}, {Feature::IntroPhase0}, Feature::IntroPhase0},
      {"arcade", {false, GameMode::ArcadeMode}, {}, Feature::ArcadeMode},
      {"arcade, explained", {false, GameMode::ArcadeMode}, {Feature::ArcadeMode}, Feature::None},
      {"daily", {false, GameMode::DailyChallengeMode}, {}, Feature::DailyChallengeMode},
      {"sandbox", {false, GameMode::SandboxMode}, {}, Feature::SandboxMode},
      {"launch pad", launch, {}, Feature::LaunchPad},
      {"launch pad explained: no megastructure", launch, {Feature::LaunchPad}, Feature::None},
      {"launch pad explained: general", generalLaunch, {Feature::LaunchPad}, Feature::General},
      {"megastructure",
       {false, GameMode::StoryMode, ObjectiveType::Challenge, DetailedObjectiveType::Megastructure},
       {},
       Feature::Megastructure},
      {"typed",
       {false, GameMode::StoryMode, ObjectiveType::Specific, DetailedObjectiveType::TypedTarget},
       {},
       Feature::TypedTargets},
      {"defenses", crowded, {}, Feature::Defenses},
      {"merge", crowded, {Feature::Defenses}, Feature::DisasterMerge},
      {"planting", crowded, {Feature::Defenses, Feature::DisasterMerge}, Feature::MassPlantTrees},
      {"all explained", crowded, {Feature::Defenses, Feature::DisasterMerge, Feature::MassPlantTrees}, Feature::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first function answers whether a feature is explained, the second whether it has steps.
    // Here every feature has steps, so only the facts and the explained set decide.
    EXPECT_EQ(TriggerTutorial::Choose(
                  c.facts, [&](Feature f) { return c.explained.count(f) > 0; }, [](Feature) { return true; }),
              c.expected);
  }
}

TEST(TutorialChoice, AFeatureWithoutStepsPassesToTheNextRowWithAWarning) {
  LogCapture log;
  // These facts match General and also Defenses. With steps for both, General would be chosen;
  // since the second function denies it steps, the choice falls to Defenses instead of ending at
  // None.
  const TriggerTutorial::Facts facts{false, GameMode::StoryMode, ObjectiveType::General, DetailedObjectiveType::General,
                                     true};
  EXPECT_EQ(TriggerTutorial::Choose(
                facts, [](Feature) { return false; }, [](Feature f) { return f != Feature::General; }),
            Feature::Defenses);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No tutorial steps for General"));
}

TEST_F(TutorialTest, WithTutorialsOffTheTriggerIsReadyAtOnceAndExplainsNothing) {
  Rig r = MakeRig();
  auto* trigger = GameObject::Create("Trigger")->AddComponent<TriggerTutorial>();
  trigger->tutorialManager = r.manager;
  trigger->tutorialEnabled = false;
  // The trigger decides in its first frame, not when it is added, so the fields set above are in
  // place by then.
  Frame();
  EXPECT_TRUE(trigger->Initialized());
  EXPECT_FALSE(trigger->HasTutorial());

  // The second trigger keeps its tutorialEnabled default and so goes through the choice, in
  // contrast to the first.
  auto* waiting = GameObject::Create("Trigger 2")->AddComponent<TriggerTutorial>();
  waiting->tutorialManager = r.manager;
  // Level 1 of city 1 is where the introduction plays, which is why IntroPhase0 is expected below.
  SaveState::SetLevel(1);
  SaveState::SetCity(1);
  Frames(3);
  EXPECT_FALSE(waiting->Initialized()) << "until the level's opening marks it ready";
  // Marking alone does not start anything yet; the trigger acts on it in the next frame.
  waiting->MarkAsReady();
  Frame();
  EXPECT_TRUE(waiting->Initialized());
  EXPECT_TRUE(waiting->HasTutorial());
  EXPECT_EQ(r.manager->Feature(), Feature::IntroPhase0);
  EXPECT_TRUE(r.manager->gameObject()->activeSelf());
}

// Follows one tutorial from start to end. The checks before the first click fall 0.6, 1.1, 2.1 and
// 3.1 seconds after Activate, and each depends on the time stepped before it.
TEST_F(TutorialTest, ATutorialPausesTypesWalksAndEndsOnceMarkingItsFeature) {
  // Each line of the text belongs to one step, so the two lines here go with the two steps of
  // General.
  Texts({{"ExplainableFeature/General", "One two three four five six\nSeven"}});
  Rig r = MakeRig();
  r.manager->showAnchorIntro = true;
  r.manager->anchorIntroDuration = 1.0f;
  r.manager->Activate(Feature::General);
  EXPECT_TRUE(r.manager->IsRunning());
  EXPECT_FALSE(r.intro->activeSelf());
  EXPECT_FALSE(r.button->interactable());
  engine->StepSeconds(0.6f);
  EXPECT_TRUE(TimeHelper::Paused());
  // The game is paused by now, yet the figure goes on walking, so the walk must not depend on
  // scaled time.
  engine->StepSeconds(0.5f);
  GameObject* figure = r.walk->gameObject();
  EXPECT_TRUE(figure->activeSelf());
  EXPECT_EQ(r.walk->currentLocation, Location::CR);
  EXPECT_EQ(r.walk->anchorFrom, r.manager->GetAnchorFromLocation(Location::ExitRight)) << "walks in from the right";
  // That is 1.125 seconds. Only 1.1 have passed since Activate, so the figure is still on its way
  // here.
  EXPECT_FLOAT_EQ(r.walk->duration, 0.75f * 1.5f);
  engine->StepSeconds(1.0f);
  EXPECT_TRUE(r.intro->activeSelf());
  EXPECT_FALSE(r.button->interactable()) << "locked through the entrance";
  engine->StepSeconds(1.0f);
  EXPECT_FALSE(r.manager->showAnchorIntro) << "the entrance plays once";
  ASSERT_TRUE(r.button->interactable());
  EXPECT_EQ(r.manager->pose.Value(), NewsAnchorPose::ArmsOut) << "already standing: the pose at once";
  // The highlight of the first step reaches the player controller as its disaster, while edit mode
  // stays off because no editor tool is involved.
  EXPECT_EQ(r.player->disasterType.Value(), DisasterType::Tornado);
  EXPECT_FALSE(r.state->editMode);
  EXPECT_TRUE(r.manager->IsTyping());

  // A click has two meanings: while the text is typing it completes the line, and only once the
  // line is complete does it go to the next step.
  r.manager->OnClick();
  EXPECT_FALSE(r.manager->IsTyping());
  EXPECT_EQ(r.manager->Index(), 0) << "the first click completes the line";
  // The authored line says "six". The bubble shows it in capitals, so the search is for capitals
  // too.
  EXPECT_NE(r.bubble->text.find("SIX"), std::string::npos) << r.bubble->text;
  r.manager->OnClick();
  EXPECT_EQ(r.manager->Index(), 1);
  // The change of step undoes the first highlight and applies the second at once, without waiting
  // for the walk: the disaster is cleared, edit mode comes on and the tool is chosen.
  EXPECT_TRUE(r.state->editMode);
  EXPECT_EQ(r.player->disasterType.Value(), DisasterType::None);
  EXPECT_EQ(r.editor->tool.Value(), EditorTool::EditLand);
  EXPECT_EQ(r.manager->pose.Value(), NewsAnchorPose::Neutral) << "neutral while walking";
  engine->StepSeconds(1.0f);
  EXPECT_EQ(r.manager->pose.Value(), NewsAnchorPose::PointLeft) << "the step's pose on arrival";
  EXPECT_TRUE(TimeHelper::Paused());

  // The second call comes while the figure is already leaving. It must change nothing, which the
  // count of one finish below confirms.
  r.manager->Skip();
  r.manager->Skip();
  EXPECT_FALSE(r.state->editMode);
  EXPECT_EQ(r.editor->tool.Value(), EditorTool::None);
  // The figure stood at L, so it leaves by the near side. The highlights are taken back before it
  // has gone.
  EXPECT_EQ(r.walk->currentLocation, Location::ExitLeft);
  EXPECT_TRUE(SaveState::HasExplainedFeature(Feature::General)) << "skipped, still explained";
  // The end is reported only after the walk out. Until then the manager stays on, so the checks on
  // the pause and on activeSelf need this time to pass.
  engine->StepSeconds(1.2f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(TimeHelper::Paused());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(r.manager->gameObject()->activeSelf());
  EXPECT_FALSE(r.manager->IsRunning());
  // Drops the store held in memory, so that the next question is answered from what was written to
  // disk.
  SaveData::Unload();
  EXPECT_TRUE(SaveState::HasExplainedFeature(Feature::General)) << "saved at once";
}

TEST_F(TutorialTest, AFeatureWithoutStepsWarnsPausesNothingAndFinishesAtOnce) {
  Rig r = MakeRig();
  r.manager->Activate(Feature::Defenses);
  // No frame has run since Activate, so the end is reported from within the call. A caller that
  // waits for OnFinished must have subscribed before activating.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "No tutorial steps for Defenses"));
  EXPECT_FALSE(r.manager->gameObject()->activeSelf());
  // With steps, the pause is in place within 0.6 seconds. A whole second shows that none was left
  // pending.
  engine->StepSeconds(1.0f);
  EXPECT_FALSE(TimeHelper::Paused());
}

TEST_F(TutorialTest, TheFirstRunOfTheIntroductionStartsWithItsOwnLineAndStep) {
  Texts({{"ExplainableFeature/IntroPhase0", "Welcome back"}, {"ExplainableFeature/IntroFirstRun", "Hello"}});
  // The order matters: the saved result of the second round remains in the store, so the round
  // without one has to come first.
  for (bool finishedBefore : {false, true}) {
    SCOPED_TRACE(finishedBefore);
    if (finishedBefore) SaveState::Save(SessionDetails{}, 1, 1);
    Rig r = MakeRig();
    r.manager->Activate(Feature::IntroPhase0);
    if (finishedBefore) {
      EXPECT_EQ(r.manager->Dialog(), "Welcome back");
      EXPECT_EQ(r.manager->Content().size(), 1u);
    } else {
      // The extra line and the extra step are both put in front, which keeps line and step paired:
      // two lines, two steps. Adding only one of them would shift every later line to the wrong
      // step.
      EXPECT_EQ(r.manager->Dialog(), "Hello\nWelcome back");
      ASSERT_EQ(r.manager->Content().size(), 2u);
      EXPECT_EQ(r.manager->Content().front(), r.manager->firstRunContent);
    }
    // Ends this round's tutorial, so it does not run on beside the next rig in the same engine.
    r.manager->gameObject()->SetActive(false);
  }
}

TEST_F(TutorialTest, SwitchingTheManagerOffMidwayEndsTheTutorialOnce) {
  Rig r = MakeRig();
  r.manager->showAnchorIntro = false;
  r.manager->Activate(Feature::General);
  engine->StepSeconds(0.7f);
  ASSERT_TRUE(TimeHelper::Paused());
  // Stops it during the opening. The checks right below run without a frame in between, so the end
  // and the release of the pause happen inside this call.
  r.manager->gameObject()->SetActive(false);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(TimeHelper::Paused());
  // Long enough for the rest of the opening to have played. Nothing of it may resume and report a
  // second end.
  engine->StepSeconds(3.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(r.manager->IsRunning());
}

// A skip while the anchor is still walking in (the Skip button is live
// before the dialog's) ends the tutorial there: no step is shown after it,
// and the game is not paused again.
TEST_F(TutorialTest, ASkipDuringTheOpeningEndsTheTutorialThere) {
  // Each time gets a rig of its own and cuts the opening at a different point; by 0.7 seconds the
  // pause is known to be in place, so the first and second skips fall on either side of that.
  for (const float at : {0.2f, 0.8f, 1.5f}) {
    SCOPED_TRACE(at);
    // The log is shared by all three rounds, and the error count below should be that of this
    // round alone.
    log->Clear();
    finished = 0;
    Rig r = MakeRig();
    r.manager->showAnchorIntro = false;
    r.manager->Activate(Feature::General);
    engine->StepSeconds(at);
    r.manager->Skip();
    engine->StepSeconds(3.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(r.manager->IsRunning());
    EXPECT_FALSE(TimeHelper::Paused());
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
    r.manager->gameObject()->SetActive(false);
  }
}

// The direction depends on the two places only: from CR to ExitLeft is leftward, from L to CR
// rightward. The anchors play no part, so no scene is needed.
TEST(TutorialWalk, TheFigureWalksTowardsItsNextPlace) {
  struct Case {
    Location from, to;
    Side side;
  };
  for (const Case& c :
       {Case{Location::ExitLeft, Location::L, Side::Right}, Case{Location::ExitRight, Location::R, Side::Left},
        Case{Location::CR, Location::ExitLeft, Side::Left}, Case{Location::CL, Location::ExitRight, Side::Right},
        Case{Location::L, Location::CR, Side::Right}, Case{Location::R, Location::CL, Side::Left}}) {
    EXPECT_EQ(TweenFieldAnchor::GetDirection(c.from, c.to), c.side);
  }
  EXPECT_EQ(TutorialContent::GetExit(Location::CR), Location::ExitRight);
  EXPECT_EQ(TutorialContent::GetExit(Location::R), Location::ExitRight);
  EXPECT_EQ(TutorialContent::GetExit(Location::CL), Location::ExitLeft);
  // The bubble goes on the side away from the figure: at CR it is on the left, at L on the right.
  EXPECT_EQ(Step(Location::CR).Dialog(), Side::Left);
  EXPECT_EQ(Step(Location::L).Dialog(), Side::Right);
}

TEST(TutorialDatasetFile, UnknownNamesAndAnEmptyDatasetAreErrorsNamingTheFileAndField) {
  // A good file first, so the failures below are known to come from the one thing wrong in each
  // text. The fields it leaves out are not errors.
  const TutorialDataset good = TutorialDataset::Parse(
      R"({"content": [{"key": "General", "value": [{"location": "R", "pose": "ArmsOut"}]}]})", "datasets/T.json");
  ASSERT_TRUE(good.HasContent(Feature::General));
  EXPECT_EQ(good.GetContent(Feature::General).front().location, Location::R);
  EXPECT_FALSE(good.HasContent(Feature::Defenses));
  struct Case {
    const char* text;
    const char* field;
  };
  // Each text breaks one rule: an unknown name for the location, the pose and the tool, and last a
  // content list with no entries.
  for (const Case& c : {Case{R"({"content": [{"key": "General", "value": [{"location": "Up"}]}]})", "location"},
                        Case{R"({"content": [{"key": "General", "value": [{"pose": "Dance"}]}]})", "pose"},
                        Case{R"({"content": [{"key": "General", "value": [{"tool": "Hammer"}]}]})", "tool"},
                        Case{R"({"content": []})", "content"}}) {
    SCOPED_TRACE(c.text);
    try {
      TutorialDataset::Parse(c.text, "datasets/T.json");
      // Reached only if Parse returns. Without it, a text that is wrongly accepted would pass the
      // test in silence.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("datasets/T.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

TEST_F(TutorialTest, ResettingTheTutorialsForgetsEveryExplanationInOneWrite) {
  SaveState::MarkFeatureExplained(Feature::General);
  SaveState::MarkFeatureExplained(Feature::Shopping);
  const std::filesystem::path saves = Root() / "saves";
  // A file that cannot be opened reads as an empty string. That is why the first reading is
  // asserted not to be empty before it is compared.
  auto read = [&](const char* name) {
    std::stringstream s;
    s << std::ifstream(saves / name).rdbuf();
    return s.str();
  };
  const std::string before = read("data");
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(ResetTutorials::AnyExplained());
  ResetTutorials::ResetAll();
  // Two features were marked. Had the reset written once for each, the backup would hold the store
  // with one already forgotten and would differ from the first reading.
  EXPECT_EQ(read("data_backup"), before) << "one write: the backup is the store from before the reset";
  // The flag must be on again after the reset, or later changes would no longer be saved by
  // themselves.
  EXPECT_TRUE(SaveState::automaticallySaveChanges);
  SaveData::Unload();
  EXPECT_FALSE(ResetTutorials::AnyExplained());

  GameObject* control = GameObject::Create("Reset");
  control->AddComponent<ResetTutorialsView>();
  // The control looks at the explanations when it starts, so it needs a frame before it can hide
  // itself.
  Frame();
  EXPECT_FALSE(control->activeSelf()) << "nothing to reset";
}

TEST_F(TutorialTest, OnboardingPartsFollowExplanationsAndUnlocks) {
  auto* badge = GameObject::Create("Badge")->AddComponent<AlertExplainableSelectableView>();
  badge->feature = Feature::ArcadeMode;
  EXPECT_TRUE(badge->Alert());
  // The click itself clears the badge; no frame and no tutorial is needed for it.
  badge->OnClick();
  EXPECT_FALSE(badge->Alert());

  GameObject* node = GameObject::Create("Locked");
  auto* hide = node->AddComponent<DisableNodeOnDisasterUnlock>();
  hide->disasterType = DisasterType::Meteor;
  Frame();
  EXPECT_TRUE(node->activeSelf());
  // The value is a set of flags, so Meteor counts as unlocked although Rain is set beside it. The
  // node goes off within the call, as no frame follows.
  hide->availableDisasters.SetValue(AvailableDisasters::Meteor | AvailableDisasters::Rain);
  EXPECT_FALSE(node->activeSelf());
  hide->availableDisasters.SetValue(AvailableDisasters::None);
  EXPECT_FALSE(node->activeSelf()) << "it never shows the node again";

  // Both results agree with adding the second number minus the third to the first, held to the
  // fourth minus the fifth: 0 + 200 is held to 100, while 10 + 50 = 60 stays below that limit.
  EXPECT_FLOAT_EQ(ContentOffsetter::OffsetX(0.0f, 300.0f, 100.0f, 500.0f, 400.0f), 100.0f);
  EXPECT_FLOAT_EQ(ContentOffsetter::OffsetX(10.0f, 300.0f, 250.0f, 500.0f, 400.0f), 60.0f);
}
