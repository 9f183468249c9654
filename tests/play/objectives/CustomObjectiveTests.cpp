// The task list: the tasks' registrations and initial states, their
// progress by destruction and by targets, the free tasks, the decision of
// the level and its countdown, and the two level scripts that feed it.
#include <gtest/gtest.h>

#include "ObjectiveFixture.h"
#include "disasters/kinds/DisasterManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/levels/LevelConfigurationDataset.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/SetpieceDisasterChargeTracker.h"
#include "play/objectives/SpecialSetpieceCustomTaskComplete.h"

// The fixture's defense building, registered once for the objective tests.
REGISTER_TYPE(ObjectiveDefenseBuilding)

namespace {

// The destroy test pairs this with removals whose last damage is None, and they still count, so a
// task with this value does not depend on the kind of damage.
constexpr DamageType kAnyDamage = static_cast<DamageType>(31);
using D = Task::Directive;

Task MakeTask(D directive, int count, DamageType damageType = DamageType::None, int threshold = 0) {
  Task t;
  t.directive = directive;
  t.count = count;
  t.damageType = damageType;
  t.threshold = threshold;
  return t;
}

// Plays a given task list on a grid of plain buildings. A test creates the manager with Custom(),
// then calls SetEndConditions(), after which tasks without targets are gone and the countdown is
// waiting. Then it removes buildings or lets time pass and reads the outcome from state->gameEnd.
class CustomObjectiveTest : public ObjectiveTest {
 protected:
  void SetUp() override {
    ObjectiveTest::SetUp();
    city = Grid(2, 30, 2);
  }
  // The level's own configuration holds the tasks; the manager plays on it.
  CustomObjectiveManager* Custom(std::vector<Task> tasks, int timerSeconds = 0) {
    LevelConfiguration c = Configuration(ObjectiveType::Custom, timerSeconds, 0);
    c.city.tasks = std::move(tasks);
    return Manager<CustomObjectiveManager>(c);
  }
  // Removes the first `n` standing buildings that are not targets.
  void Destroy(int n, DamageType lastDamage) {
    for (City::SimpleBuildingBehaviour*& b : city) {
      if (n == 0) break;
      // Targets are passed over, so a call moves the destroy counts without also advancing a
      // Target task or breaking a Protect task.
      if (!b || tracker->IsTarget(*b)) continue;
      Remove(*b, lastDamage);
      b = nullptr;
      --n;
    }
  }
  void RunTimerOut(float seconds) {
    // Frames of 0.25 s until half a second past the given time: for 6 that is 26 frames, or 6.5 s.
    // The margin makes sure that a countdown of that length has run out.
    for (float t = 0.0f; t < seconds + 0.5f; t += 0.25f) Frame(0.25f);
  }
  std::vector<City::SimpleBuildingBehaviour*> city;
};

TEST_F(CustomObjectiveTest, TasksStartInTheirStatesAndTheCountdownWaitsOneSecondPerTaskBeyondTwo) {
  // Gives the EliminateObstacles task of the second case something to find; without a target it
  // would be removed and five tasks would not be left.
  DefenseOn(3, 3, ::DisasterType::Earthquake);
  struct Case {
    const char* what;
    std::vector<Task> tasks;
    std::vector<Result> states;
    float extraDelay;
  };
  // DestroyLessThan and Protect tasks start passed, as they hold until broken; the others here
  // start waiting. Five tasks give 5 - 2 = 3 s of extra delay, two give none.
  for (const Case& c : {Case{"destroy tasks",
                             {MakeTask(D::DestroyMoreThan, 20), MakeTask(D::DestroyLessThan, 10)},
                             {Result::Wait, Result::Pass},
                             0.0f},
                        Case{"five kept",
                             {MakeTask(D::Target, 1, DamageType::Ground), MakeTask(D::Protect, 2),
                              MakeTask(D::EliminateObstacles, 1, DamageType::Ground), MakeTask(D::Custom, 1),
                              MakeTask(D::DestroyMoreThan, 3)},
                             {Result::Wait, Result::Pass, Result::Wait, Result::Wait, Result::Wait},
                             3.0f}}) {
    // The timer and the tracker are shared by the cases. Without a fresh start the delay and the
    // targets would depend on the case before.
    timer->startupDelay = 0.0f;
    FreshTracker();
    CustomObjectiveManager* m = Custom(c.tasks, 60);
    SetEndConditions();
    ASSERT_EQ(m->Tasks().size(), c.states.size()) << c.what;
    for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(m->Tasks()[i].state.Value(), c.states[i]) << c.what << i;
    EXPECT_FLOAT_EQ(timer->startupDelay, c.extraDelay) << c.what;
    EXPECT_EQ(timer->state.Value(), TweenBase::State::Waiting) << c.what;
    EXPECT_EQ(state->gameEnd, GameEndType::None) << "initial states end nothing: " << c.what;
    // A manager left active could go on deciding the game during the next case.
    m->gameObject()->SetActive(false);
  }
  // Compares addresses, not contents: the manager works on the list inside the game's
  // configuration and not on a copy.
  EXPECT_EQ(&Custom({})->Tasks(), &state->levelConfiguration.city.tasks) << "the level's own list";
}

TEST_F(CustomObjectiveTest, WithoutTasksNothingIsSetUpNotEvenTheCountdown) {
  // A countdown of 5 s is configured, yet with an empty list the timer stays Disabled, and 6.5 s
  // later nothing has ended the game.
  Custom({}, 5);
  SetEndConditions();
  EXPECT_EQ(timer->state.Value(), TweenBase::State::Disabled);
  RunTimerOut(6.0f);
  EXPECT_EQ(state->gameEnd, GameEndType::None);
}

TEST_F(CustomObjectiveTest, DestroyTasksDecideAtTheirCounts) {
  struct Case {
    const char* what;
    Task task;
    int destroyed;
    DamageType lastDamage;
    GameEndType endBefore, endAt;
  };
  // Both destroy directives decide when the count is reached, not passed: the 20th loss wins "more
  // than 20". Two kinds in one task are counted apart, and one of them has to reach 3 alone.
  for (const Case& c : {
           Case{"fewer than 10: the 10th loses", MakeTask(D::DestroyLessThan, 10), 10, DamageType::Ground,
                GameEndType::None, GameEndType::Lose},
           Case{"more than 20 of any kind: the 20th wins", MakeTask(D::DestroyMoreThan, 20), 20, DamageType::Fire,
                GameEndType::None, GameEndType::Win},
           Case{"more than 25 of any damage (31): the 25th wins", MakeTask(D::DestroyMoreThan, 25, kAnyDamage), 25,
                DamageType::None, GameEndType::None, GameEndType::Win},
           Case{"Ground or Fire: the first kind to 3 wins",
                MakeTask(D::DestroyMoreThan, 3, DamageType::Ground | DamageType::Fire), 3, DamageType::Fire,
                GameEndType::None, GameEndType::Win},
       }) {
    state->gameEnd = GameEndType::None;
    // The tallies would otherwise carry over, and the 10 losses of the first case would count
    // towards the second's 20. The buildings are not replaced: the cases use up 58 of one grid.
    destruction->Reset();
    Custom({c.task});
    SetEndConditions();
    Destroy(c.destroyed - 1, c.lastDamage);
    EXPECT_EQ(state->gameEnd, c.endBefore) << c.what;
    Destroy(1, c.lastDamage);
    EXPECT_EQ(state->gameEnd, c.endAt) << c.what;
    state->objectiveManager->gameObject()->SetActive(false);
  }
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Error, "no task found"));
}

TEST_F(CustomObjectiveTest, FewerThanTenWinsWhenTheCountdownRunsOut) {
  CustomObjectiveManager* m = Custom({MakeTask(D::DestroyLessThan, 10)}, 6);
  SetEndConditions();
  Destroy(9, DamageType::Ground);
  // 5.5 s have passed after this call and 7 s after the next, on either side of the 6 s countdown.
  // The nine losses stay under ten, so the task is still passed when the time runs out.
  RunTimerOut(5.0f);
  EXPECT_EQ(state->gameEnd, GameEndType::None);
  RunTimerOut(1.0f);
  EXPECT_EQ(state->gameEnd, GameEndType::Win);
  EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Pass);
}

TEST_F(CustomObjectiveTest, ProtectedBuildingsFailAtTheirThreshold) {
  struct Case {
    int threshold, lostWhenFailed;
  };
  // The task fails when the losses exceed the threshold: with 0 the first loss fails it, with 2
  // the third.
  for (const Case c : {Case{0, 1}, Case{2, 3}}) {
    state->gameEnd = GameEndType::None;
    FreshTracker();
    CustomObjectiveManager* m = Custom({MakeTask(D::Protect, 4, DamageType::None, c.threshold)});
    SetEndConditions();
    // A copy of the list, so the index still fits while the buildings are being removed.
    const std::vector<City::SimpleBuildingBehaviour*> protectedOnes = m->GetTargetBuildings(m->Tasks()[0]);
    ASSERT_EQ(protectedOnes.size(), 4u);
    for (int lost = 1; lost <= c.lostWhenFailed; ++lost) {
      Remove(*protectedOnes[static_cast<size_t>(lost - 1)], DamageType::Ground);
      EXPECT_EQ(state->gameEnd, lost == c.lostWhenFailed ? GameEndType::Lose : GameEndType::None)
          << "threshold " << c.threshold << ", lost " << lost;
    }
    m->gameObject()->SetActive(false);
  }
}

TEST_F(CustomObjectiveTest, TargetsWithoutBuildingsAreRemovedAndDefensesStayWithTheirFirstTask) {
  // Leaves no building for the Target task, which then goes from the list with an error while the
  // other task stays. Clearing city drops the pointers to the removed buildings.
  for (City::SimpleBuildingBehaviour* b : city) buildings->RemoveBuilding(*b, true);
  city.clear();
  Frame();
  CustomObjectiveManager* m = Custom({MakeTask(D::Target, 3, DamageType::Ground), MakeTask(D::DestroyMoreThan, 5)}, 60);
  SetEndConditions();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to find targets for task Targetx3, removing"));
  ASSERT_EQ(m->Tasks().size(), 1u);
  EXPECT_EQ(m->Tasks()[0].directive, D::DestroyMoreThan);
  EXPECT_FLOAT_EQ(timer->startupDelay, 0.0f);

  // Two tasks on the same defenses: the later in the list registers first
  // and keeps them; the other finds none left and goes.
  FreshTracker();
  ObjectiveDefenseBuilding* a = DefenseOn(5, 5, ::DisasterType::Tornado);
  DefenseOn(21, 21, ::DisasterType::Tornado);
  m->gameObject()->SetActive(false);
  m = Custom(
      {MakeTask(D::EliminateObstacles, 1, DamageType::Wind), MakeTask(D::EliminateObstacles, 1, DamageType::Wind)});
  SetEndConditions();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "is already the target of another task and stays with it"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed to find targets for task EliminateObstaclesx1, removing"));
  ASSERT_EQ(m->Tasks().size(), 1u);
  // The task asked for 1; its count becomes the number of defenses found.
  EXPECT_EQ(m->Tasks()[0].count, 2) << "both defenses";
  Remove(*a, DamageType::Fire);
  EXPECT_EQ(m->Tasks()[0].progress, 1) << "any damage counts";
}

TEST_F(CustomObjectiveTest, AFailedFreeTaskLosesAndAPassBeforeTheLossCompletesWins) {
  // The DestroyLessThan task is passed from the start and nothing is destroyed here, so the free
  // task alone tips the outcome. Its result comes in through the event.
  CustomObjectiveManager* m = Custom({MakeTask(D::Custom, 1), MakeTask(D::DestroyLessThan, 50)});
  SetEndConditions();
  auto& results = GlobalEventAggregator::GetEvent<CustomTaskResultEvent>();
  results.Publish(Result::Fail);
  EXPECT_EQ(state->gameEnd, GameEndType::Lose);
  results.Publish(Result::Pass);
  EXPECT_EQ(state->gameEnd, GameEndType::Win) << "every task passed before the loss completed";
  EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Pass);

  state->gameEnd = GameEndType::LoseComplete;
  results.Publish(Result::Fail);
  results.Publish(Result::Pass);
  EXPECT_EQ(state->gameEnd, GameEndType::LoseComplete) << "a completed loss stays";
}

TEST_F(CustomObjectiveTest, WithoutTheCountdownDecidingAPendingTaskRunsPastIt) {
  CustomObjectiveManager* m = Custom({MakeTask(D::DestroyMoreThan, 3)}, 3);
  // Set before SetEndConditions() readies the 3 s countdown. When that runs out, the timer goes to
  // Disabled and the waiting task stays open, so the third building can still win after 4.5 s.
  m->endOnTimerElapsed = false;
  SetEndConditions();
  RunTimerOut(4.0f);
  EXPECT_EQ(timer->state.Value(), TweenBase::State::Disabled);
  EXPECT_EQ(state->gameEnd, GameEndType::None);
  Destroy(3, DamageType::Ground);
  EXPECT_EQ(state->gameEnd, GameEndType::Win);
}

TEST_F(CustomObjectiveTest, TwoPlaysOfOneLevelInOneRunStartAlike) {
  LevelConfigurationDataset dataset;
  LevelConfigurationOverride o;
  o.overrides = LevelConfigurationOverride::Overrides::Objective;
  o.objective = ObjectiveType::Custom;
  o.tasks = {MakeTask(D::Target, 3, DamageType::Ground), MakeTask(D::Custom, 1), MakeTask(D::DestroyMoreThan, 5)};
  dataset.levelConfigurations.entries.push_back({0, {}});
  dataset.levelConfigurations.entries.back().value.entries.push_back({4, o});
  for (City::SimpleBuildingBehaviour* b : city) buildings->RemoveBuilding(*b, true);  // no targets to be found
  city.clear();
  Frame();
  // The first play removes the Target task and passes the free one. If the manager worked on the
  // dataset's own list, the second play would start with two tasks, one of them already passed.
  for (int play = 0; play < 2; ++play) {
    state->gameEnd = GameEndType::None;
    CustomObjectiveManager* m = Manager<CustomObjectiveManager>(dataset.GetLevelConfiguration(0, 4));
    const std::vector<Task>& tasks = m->Tasks();
    ASSERT_EQ(tasks.size(), 3u) << "play " << play;
    EXPECT_EQ(tasks[0].count, 3) << "play " << play;
    EXPECT_EQ(tasks[1].state.Value(), Result::Wait) << "play " << play;
    SetEndConditions();
    GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Publish(Result::Pass);
    EXPECT_EQ(m->Tasks().size(), 2u) << "the play removed its target task";
    EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Pass);
    m->gameObject()->SetActive(false);
  }
}

// --- The level scripts ---

class TaskScriptTest : public CustomObjectiveTest {};

TEST_F(TaskScriptTest, TheChargeTrackerChargesByTreesAndScoresBySetpieceCategory) {
  // Two categories to a star, rounded up: 3 gives 2 and 5 gives 3.
  for (const auto& [category, stars] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}})
    EXPECT_EQ(SetpieceDisasterChargeTracker::ScoreForCategory(category), stars) << category;

  CustomObjectiveManager* m = Custom({MakeTask(D::Custom, 1)});
  SetEndConditions();
  GameObject* g = GameObject::Create("Charge");
  // Kept inactive while the fields are filled, so the tracker starts up with them set.
  g->SetActive(false);
  auto* charge = g->AddComponent<SetpieceDisasterChargeTracker>();
  charge->gameState = state;
  charge->disasterManager = manager;
  charge->gameScore = score;
  charge->overrideSetpieceDisaster = ::DisasterType::Bomb;
  charge->raiseCustomTaskResultEventOnTrigger = true;
  charge->scoreGameOnTrigger = true;
  g->SetActive(true);
  Frame();
  EXPECT_EQ(state->setpieceDisaster.Value(), ::DisasterType::Bomb);

  // Reports a spawn of category 3 through the manager's event without a running disaster, as the
  // object stays inactive. Category 3 is worth 2 stars, the score expected below.
  auto spawned = [this](::DisasterType type) {
    GameObject* d = GameObject::Create("Spawned");
    d->SetActive(false);
    auto* kind = d->AddComponent<TestKind>();
    kind->kind = type;
    kind->category = 3;
    manager->OnDisasterSpawned.Invoke(kind);
  };
  spawned(::DisasterType::Earthquake);
  EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Wait) << "only set-piece disasters count";
  spawned(::DisasterType::Bomb);
  EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Pass);
  EXPECT_EQ(state->gameEnd, GameEndType::Win);
  EXPECT_EQ(score->score, 2);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "overriding score to 2"));
  EXPECT_FALSE(charge->enabled()) << "it stops tracking after the first";
}

TEST_F(TaskScriptTest, DestroyedDefensesReportOnlyWhenTheyStayedGoneAndNotAfterTheEnd) {
  struct Case {
    const char* what;
    bool comesBack, timerLoss;
    Result expected;
  };
  // The watch wants the defense gone for 5 s: 4.9 s pass, then 0.5 s more. In the second case a
  // new one stands when the 5 s are up, so the task waits, and after another removal 5.5 s are
  // enough. In the third the game ends first and the task stays at Wait.
  for (const Case c : {Case{"gone for 5 s", false, false, Result::Pass},
                       Case{"back at the deadline: the watch restarts", true, false, Result::Pass},
                       Case{"after a timer loss", false, true, Result::Wait}}) {
    state->gameEnd = GameEndType::None;
    CustomObjectiveManager* m = Custom({MakeTask(D::Custom, 1)});
    SetEndConditions();
    GameObject* g = GameObject::Create("Watch");
    g->SetActive(false);
    auto* watch = g->AddComponent<SpecialSetpieceCustomTaskComplete>();
    watch->gameState = state;
    watch->obstacleManager = registry;
    watch->taskType = SpecialSetpieceCustomTaskComplete::TaskType::DestroyObstacles;
    watch->obstacleType = ::DisasterType::Meteor;
    FakeDefense* defense = Defense({6, 6}, ::DisasterType::Meteor);
    g->SetActive(true);
    Run(1.0f);
    registry->Remove(*defense);
    if (c.timerLoss) state->EndGame(GameEndType::Lose);
    Run(4.9f);
    if (c.comesBack) defense = Defense({6, 6}, ::DisasterType::Meteor);
    Run(0.5f);
    if (c.comesBack) {
      EXPECT_EQ(m->Tasks()[0].state.Value(), Result::Wait) << c.what;
      registry->Remove(*defense);
      Run(5.5f);
    }
    EXPECT_EQ(m->Tasks()[0].state.Value(), c.expected) << c.what;
    EXPECT_EQ(state->gameEnd, c.timerLoss ? GameEndType::Lose : GameEndType::Win) << c.what;
    m->gameObject()->SetActive(false);
    // Otherwise this watch could still report into the task of the next case.
    Object::Destroy(g);
  }
}

TEST_F(TaskScriptTest, AnUnconfiguredWatchEndsWithANotImplementedError) {
  // The object is active when the component is added and taskType is not set, so the watch starts
  // unconfigured. The error goes to the log and does not break off the frame.
  GameObject* g = GameObject::Create("Watch");
  auto* watch = g->AddComponent<SpecialSetpieceCustomTaskComplete>();
  Frame();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "taskType Unconfigured is not implemented"));
  EXPECT_FALSE(watch->HasReported());
}

}  // namespace
