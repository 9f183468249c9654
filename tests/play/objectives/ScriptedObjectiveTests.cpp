// The introductory course: stage ends with their waits and fireworks, the
// win after the last stage, the stage targets, one end per stage, the map
// rotation that counts, the first-run pause lock, the hint table, and no
// arrows left from a stage ended by a wrong kill.
#include <gtest/gtest.h>

#include "ObjectiveFixture.h"
#include "control/camera/OrbitCamera.h"
#include "control/input/TogglePause.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "play/objectives/ScriptedObjectiveManager.h"
#include "play/state/GameEndManager.h"

namespace {

using Hint = ScriptedObjectiveManager::Hint;
using Phase = ScriptedObjectiveManager::Phase;

// Takes the introductory course through its stages and checks how each ends and what follows.
// Course wires and starts a manager with the given stages, SetEndConditions begins play, and
// removing a building ends a stage: the phase turns to Summary, fireworks go up and the next
// stage, or the win, comes after a wait. Targets, destruction counts and the level configuration
// are shared by the stages and set anew as the course moves on. Other tests cover the hint table,
// the pause lock and bad stage lists.
struct PauseSwitch : Component, TogglePause {};

// A stage of the disasters on offer; the level's own target count (none)
// holds unless a stage sets targets of its own.
LevelConfigurationOverride Stage(AvailableDisasters disasters) {
  LevelConfigurationOverride o;
  // The mask says which fields of the override apply; a field set without its flag would be left
  // to the level's own configuration.
  o.overrides = LevelConfigurationOverride::Overrides::Disasters;
  o.availableDisasters = disasters;
  return o;
}
LevelConfigurationOverride TargetStage(AvailableDisasters disasters, int targetCount, DamageType kind) {
  LevelConfigurationOverride o = Stage(disasters);
  // Added to the mask, not put in its place, so the stage keeps its disasters as well.
  o.overrides = o.overrides | LevelConfigurationOverride::Overrides::Objective;
  o.objective = ObjectiveType::Specific;  // the override's form that carries targets
  o.targetCount = targetCount;
  o.allowedTargetTypes = kind;
  o.targetRules = TargetRules::Random;
  return o;
}

class ScriptedTest : public ObjectiveTest {
 protected:
  void SetUp() override {
    ObjectiveTest::SetUp();
    // A saved session for 1-1 marks the course as finished once, so a leftover one would change
    // how the first run behaves.
    SaveState::Delete<SessionDetails>(1, 1);
    GameObject* ending = GameObject::Create("Game End");
    ending->SetActive(false);  // only its fireworks are used
    end = ending->AddComponent<GameEndManager>();
    // The template is not placed under the ending's object, so the children counted by Fireworks
    // are launched ones alone and the count starts at zero.
    end->fireworkTemplates.push_back(GameObject::Create("Firework"));
    end->fireworkTemplates.back()->SetActive(false);
  }

  ScriptedObjectiveManager* Course(std::vector<LevelConfigurationOverride> stages) {
    GameObject* g = GameObject::Create("Scripted");
    // Inactive until wired and initialized: the manager subscribes to the trackers when it is
    // enabled, and they must be in place by then.
    g->SetActive(false);
    auto* m = g->AddComponent<ScriptedObjectiveManager>();
    m->gameState = state;
    m->buildingManager = buildings;
    m->destructionProgressTracker = destruction;
    m->targetProgressTracker = tracker;
    m->targetGenerator = generator;
    m->gameEndManager = end;
    m->stages = std::move(stages);
    state->objectiveManager = m;
    LevelConfiguration c;
    c.city.objective = ObjectiveType::Scripted;
    // With no targets for the level, a stage that sets none of its own ends at the first building
    // destroyed.
    c.city.targetCount = 0;
    state->levelConfiguration = c;
    m->Initialize(state->levelConfiguration);
    g->SetActive(true);
    return m;
  }
  int Fireworks() const { return end->transform().childCount(); }
  // Runs until the condition holds (at most `limit` seconds); the game
  // time it took.
  template <class F>
  float RunUntil(F done, float limit = 20.0f) {
    // Measured in game time, not real time. At the limit it returns without complaint, so callers
    // must check the time or the state that should have been reached.
    const float from = Time::time();
    while (!done() && Time::time() - from < limit) Frame();
    return Time::time() - from;
  }

  GameEndManager* end = nullptr;
};

TEST_F(ScriptedTest, AStageEndWaitsLaunchesItsFireworksAndTheLastWins) {
  std::vector<City::SimpleBuildingBehaviour*> city = Grid(2, 20, 2);
  ScriptedObjectiveManager* m = Course(
      {Stage(AvailableDisasters::Earthquake), Stage(AvailableDisasters::Meteor), Stage(AvailableDisasters::Tornado)});
  SetEndConditions();
  ASSERT_EQ(m->phase, Phase::Play);  // no tutorial player: explained at once

  Remove(*city[0], DamageType::Ground);
  EXPECT_EQ(m->phase, Phase::Summary);
  // The end of a stage lasts 5 seconds: the firework goes up after two thirds, about 3.33, and the
  // next stage starts after the remaining 1.67.
  EXPECT_NEAR(RunUntil([&] { return Fireworks() == 1; }), 5.0f * 2 / 3, 0.05f);
  EXPECT_NEAR(RunUntil([&] { return m->stage == 1; }), 5.0f / 3, 0.05f);
  EXPECT_EQ(m->phase, Phase::Play);
  EXPECT_EQ(Fireworks(), 1);
  // The new stage's settings have been written into the level's configuration, where the rest of
  // the game reads them.
  EXPECT_EQ(state->levelConfiguration.strikeMode, StrikeMode::Manual);
  EXPECT_EQ(state->AvailableDisasters(), AvailableDisasters::Meteor);

  Remove(*city[1], DamageType::Meteor);
  RunUntil([&] { return m->stage == 2; });
  // The first two stages have left their fireworks, so those of the last are counted from here on.
  const int earlier = Fireworks();
  Remove(*city[2], DamageType::Wind);
  const float from = Time::time();
  // The first may go up at once, with the stage's end.
  std::vector<float> launched(static_cast<size_t>(Fireworks() - earlier), 0.0f);
  // Stops at the win or after 2 seconds, so a course that never wins fails the checks below and
  // does not hang.
  while (state->gameEnd == GameEndType::None && Time::time() - from < 2.0f) {
    const int before = Fireworks();
    Frame();
    // More than one can go up in a single frame; each gets an entry of its own with that frame's
    // time.
    for (int i = before; i < Fireworks(); ++i) launched.push_back(Time::time() - from);
  }
  EXPECT_EQ(state->gameEnd, GameEndType::Win);
  // The loop ended with the win, so finding three here also shows that they were all launched
  // before it or in the same frame. They are 0.05 seconds apart: 0, 0.05 and 0.1.
  ASSERT_EQ(launched.size(), 3u);
  for (size_t i = 0; i < launched.size(); ++i) EXPECT_NEAR(launched[i], 0.05f * static_cast<float>(i), 0.02f) << i;
}

TEST_F(ScriptedTest, WithoutATargetCountOneBuildingEndsTheStageByTheDamageOnOffer) {
  struct Case {
    AvailableDisasters disasters;
    DamageType damage;
  };
  // Rain with lightning asks for Water, lightning with a tree for Fire, while an earthquake
  // registers None, which counts a building lost to any kind of damage.
  for (const Case c : {Case{AvailableDisasters::Rain | AvailableDisasters::Lightning, DamageType::Water},
                       Case{AvailableDisasters::Lightning | AvailableDisasters::Tree, DamageType::Fire},
                       Case{AvailableDisasters::Earthquake, DamageType::None}}) {
    Course({Stage(c.disasters)});
    SetEndConditions();
    // Each pass starts a new course on the same tracker, so the check for zero elsewhere also
    // shows that the maximum of the course before was cleared. A kind may keep its key with an
    // empty list.
    for (const auto& [kind, entries] : destruction->targets)
      EXPECT_EQ(entries.size(), kind == c.damage ? 1u : 0u)
          << static_cast<int>(c.damage) << " " << static_cast<int>(kind);
  }
}

TEST_F(ScriptedTest, TwoTriggersInOneStageStartOneEnd) {
  std::vector<City::SimpleBuildingBehaviour*> city = Grid(2, 12, 2);
  ScriptedObjectiveManager* m = Course({Stage(AvailableDisasters::Earthquake), Stage(AvailableDisasters::Meteor)});
  SetEndConditions();
  Remove(*city[0], DamageType::Ground);
  // The destroyed building has already started the end; this second trigger arrives during the
  // summary and must not start another.
  tracker->result.SetValue(Result::Pass);
  RunUntil([&] { return m->stage == 1; });
  // Time for a second end to show itself: it would put the phase back to Summary or launch one
  // more firework.
  Run(1.0f);
  EXPECT_EQ(Fireworks(), 1);
  EXPECT_EQ(m->phase, Phase::Play);
}

TEST_F(ScriptedTest, OnlyRotationsFromTheThirdStageOnCount) {
  GameObject* rig = GameObject::Create("Camera Rig");
  rig->SetActive(false);
  auto* camera = rig->AddComponent<OrbitCamera>();
  ScriptedObjectiveManager* m = Course({Stage(AvailableDisasters::Earthquake)});
  // The camera is subscribed to when the manager is enabled, so it is assigned while the manager
  // is off; set on a running one, its rotations would go unheard.
  m->SetEnabled(false);
  m->orbitCamera = camera;
  m->SetEnabled(true);
  // Stages count from 0, so 1 is the second and 2 the third. The number is set by hand, although
  // this course has a single stage.
  m->stage = 1;
  camera->OnRotate.Invoke();
  EXPECT_FALSE(m->hasRotatedMap);
  m->stage = 2;
  camera->OnRotate.Invoke();
  EXPECT_TRUE(m->hasRotatedMap);
}

TEST_F(ScriptedTest, UntilTheCourseIsFinishedOncePauseIsLocked) {
  for (const bool finished : {false, true}) {
    // The first pass runs without a saved session, as SetUp deleted it; the second finds this one.
    if (finished) SaveState::Save(SessionDetails{}, 1, 1);
    GameObject* button = GameObject::Create("Pause Button");
    auto* gamepad = GameObject::Create("Gamepad")->AddComponent<PauseSwitch>();
    GameObject* g = GameObject::Create("Scripted");
    // Never activated: the lock has to be in place after Initialize alone, before the course
    // begins. Course is not used because it would switch the manager on.
    g->SetActive(false);
    auto* m = g->AddComponent<ScriptedObjectiveManager>();
    m->buildingManager = buildings;
    m->pauseButton = button;
    m->playerGamepadInputManager = gamepad;
    m->stages = {Stage(AvailableDisasters::Earthquake)};
    m->Initialize(LevelConfiguration{});
    EXPECT_EQ(button->activeSelf(), finished);
    EXPECT_EQ(gamepad->CanTogglePause(), finished);
    // The defense level is set by the course in both passes, finished before or not.
    EXPECT_EQ(buildings->defenseLevel.Value(), -4);
    EXPECT_EQ(m->phase, Phase::Setup);
  }
  SaveState::Delete<SessionDetails>(1, 1);
}

TEST_F(ScriptedTest, ACourseOfNoStagesOrTooManyIsReportedAndPlaysOn) {
  // One list is too short and one too long. Both are reported as errors, yet the phase still
  // reaches Play, so a badly authored course does not leave the player stuck.
  for (const size_t count : {size_t{0}, size_t{6}}) {
    ScriptedObjectiveManager* m =
        Course(std::vector<LevelConfigurationOverride>(count, Stage(AvailableDisasters::Earthquake)));
    SetEndConditions();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, count == 0 ? "ScriptedObjectiveManager.stages is empty"
                                                                   : "ScriptedObjectiveManager.stages has 6 stages"))
        << count;
    EXPECT_EQ(m->phase, Phase::Play) << count;
  }
}

// The choice is a static function of its arguments, so the table needs no scene.
TEST(ScriptedHints, EachRowOfTheTable) {
  using D = DisasterType;
  struct Case {
    int stage, strikes;
    D selected;
    bool rotated;
    Hint hint;
    D type;
  };
  // The second number is the strikes left, of 3 given. In stage 1, one strike left asks for the
  // meteor and none left for the tree; in stage 2 a tree in hand asks for a rotation until the map
  // has been turned. Stage 5 lies past the rows that have hints and gives none.
  for (const Case c : {
           Case{0, 2, D::None, false, Hint::None, D::None},  // a strike was used (of 3)
           Case{0, 3, D::Earthquake, false, Hint::PlaceDisaster, D::None},
           Case{0, 3, D::None, false, Hint::SelectDisasterWithInstruction, D::Earthquake},
           Case{1, 1, D::Meteor, false, Hint::PlaceDisaster, D::None},
           Case{1, 1, D::Tree, false, Hint::SelectDisasterWithInstruction, D::Meteor},
           Case{1, 0, D::Tree, false, Hint::PlaceTree, D::None},
           Case{1, 0, D::Meteor, false, Hint::SelectTreeWithInstruction, D::Tree},
           Case{2, 0, D::Tornado, true, Hint::SelectTree, D::Tree},
           Case{2, 0, D::Tree, false, Hint::RotateMap, D::None},
           Case{2, 1, D::Tree, true, Hint::SelectDisaster, D::Tornado},
           Case{2, 1, D::Tornado, true, Hint::None, D::None},
           Case{3, 0, D::None, false, Hint::SelectTree, D::Tree},
           Case{3, 1, D::Tree, false, Hint::SelectDisaster, D::Lightning},
           Case{3, 1, D::Lightning, false, Hint::None, D::None},
           Case{4, 0, D::Rain, false, Hint::SelectTree, D::Tree},
           Case{4, 2, D::None, false, Hint::SelectDisaster, D::Rain},
           Case{4, 0, D::Tree, false, Hint::None, D::None},
           Case{5, 3, D::None, false, Hint::None, D::None},
       }) {
    const ScriptedObjectiveManager::HintChoice got =
        ScriptedObjectiveManager::ChooseHint(c.stage, c.strikes, 3, c.selected, c.rotated);
    EXPECT_EQ(got.hint, c.hint) << c.stage << " " << c.strikes << " " << static_cast<int>(c.selected);
    // The type matters for the hints that tell the player to select something; the other rows
    // leave it unchecked.
    if (c.type != D::None) {
      EXPECT_EQ(got.type, c.type) << c.stage;
    }
  }
}

TEST_F(ScriptedTest, AStageEndedByAWrongKillLeavesNoArrow) {
  Grid(2, 20, 2);
  ScriptedObjectiveManager* m = Course({TargetStage(AvailableDisasters::Lightning, 1, DamageType::Fire),
                                        TargetStage(AvailableDisasters::Earthquake, 0, DamageType::None)});
  SetEndConditions();
  ASSERT_EQ(tracker->TargetCount(), 1);
  // The arrow is looked for a frame after the draw; without this check, finding none at the end
  // would prove nothing.
  Frame();
  ASSERT_FALSE(FindObjectsOfType<WorldspaceArrow>().empty());
  // The target asks for Fire and falls to Ground. In a target level this fails and loses the game;
  // in the course it fails the target but merely ends the stage.
  Remove(*tracker->Targets()[0], DamageType::Ground);
  EXPECT_EQ(tracker->result.Value(), Result::Fail);
  EXPECT_EQ(m->phase, Phase::Summary);
  RunUntil([&] { return m->stage == 1; });
  // Lets objects destroyed at the change of stage leave the scene before the arrows are counted.
  Frame();
  EXPECT_TRUE(FindObjectsOfType<WorldspaceArrow>().empty());
  EXPECT_NE(state->gameEnd, GameEndType::Lose);
}

TEST_F(ScriptedTest, AStageWhoseTargetsCannotBeDrawnIsEndedByOneBuilding) {
  // Every building explosive: each stands in its own blast, so none may be drawn.
  std::vector<City::SimpleBuildingBehaviour*> city = Grid(2, 12, 2);
  // Marked before the end conditions are set, because that is when the targets are drawn.
  for (City::SimpleBuildingBehaviour* b : city)
    b->destructionFlags = City::SimpleBuildingBehaviour::DestructionFlags::Explosive;
  ScriptedObjectiveManager* m = Course({TargetStage(AvailableDisasters::Tornado, 1, DamageType::Wind),
                                        TargetStage(AvailableDisasters::Earthquake, 0, DamageType::None)});
  SetEndConditions();
  EXPECT_EQ(tracker->TargetCount(), 0);
  EXPECT_EQ(state->levelConfiguration.city.targetCount, 0);
  // With nothing drawn the course falls back to a maximum of one building of any kind, so the
  // stage can still be finished. The target manager has no such fallback and its level can then
  // only be lost.
  EXPECT_EQ(destruction->targets[DamageType::None].size(), 1u);
  Remove(*city[0], DamageType::Wind);
  EXPECT_EQ(m->phase, Phase::Summary);
  RunUntil([&] { return m->stage == 1; });
  EXPECT_EQ(m->phase, Phase::Play);
}

}  // namespace
