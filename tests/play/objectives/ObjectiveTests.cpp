// Objectives: the strike budget per objective, the stars, the growth
// verdict, the destruction counts, and the managers' ends (on the growth
// verdict, the target verdicts, the destruction maximum and the countdown).
#include <gtest/gtest.h>

#include <limits>

#include "ObjectiveFixture.h"
#include "engine/core/Validation.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/OperationErrors.h"
#include "play/objectives/ArcadeObjectiveManager.h"

namespace {

// Checks the rules that decide a level: how many strikes are budgeted, how strikes become stars,
// and when growth, destruction, targets or the countdown end the game. Most tests build one
// manager with the fixture's Manager, call SetEndConditions to draw targets and start the
// countdown, then change coverage, remove buildings or run time and read the verdict from the
// shared game state. That order matters, since managers take their trackers when made and trackers
// judge nothing before the end conditions are calculated. The last test feeds badly authored
// components to the validation and looks for its messages.
constexpr DamageType kAnyKind = static_cast<DamageType>(31);

// An objective of a kind this library does not build, for the score.
struct ArcadeStandIn : ObjectiveManager {
  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Arcade; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::Arcade; }
  // Manager calls this on whatever it makes; nothing needs preparing, as the test relies on the
  // kind alone.
  void Initialize(const LevelConfiguration&) override {}
  void CalculateEndConditions() override {}
};

TEST_F(ObjectiveTest, TheBudgetFollowsTheObjectiveTheDefenseLevelAndTheDefenses) {
  struct Case {
    const char* what;
    ObjectiveType objective;
    int defenseLevel, obstacleCount, targets;
    DamageType targetKind;
    int budget;
  };
  int built = 0;
  // The defense share in the labels matches a quarter of the count with halves rounded to even: 6
  // gives 1.5 and so 2, 10 gives 2.5 and also 2, 14 gives 3.5 and so 4. Plain rounding up would
  // make the case of 10 defenses one strike dearer.
  for (const Case c :
       {Case{"General, no defenses", ObjectiveType::General, 0, 0, 0, DamageType::None, 4},
        Case{"General, defense level 2", ObjectiveType::General, 2, 0, 0, DamageType::None, 7},
        Case{"General, 6 defenses: R 2", ObjectiveType::General, 0, 6, 0, DamageType::None, 6},
        Case{"General, 10 defenses: R 2 (halves to even)", ObjectiveType::General, 0, 10, 0, DamageType::None, 6},
        Case{"Challenge, defense level 1, 14 defenses", ObjectiveType::Challenge, 1, 14, 0, DamageType::None, 8 + 4},
        Case{"Specific, 3 untyped at 1", ObjectiveType::Specific, 1, 2, 3, kAnyKind, 6},
        Case{"Specific, 3 typed at 1, 2 defenses", ObjectiveType::Specific, 1, 2, 3, DamageType::Fire, 8},
        Case{"Specific, none asked", ObjectiveType::Specific, 0, 2, 0, kAnyKind, 1}}) {
    buildings->defenseLevel.SetValue(c.defenseLevel);
    score->obstacleCount = c.obstacleCount;
    // Lowered first so that raising it below is a change on each pass; the score works out its
    // budget when that happens, from the inputs set in between.
    state->endConditionsSet.SetValue(false);
    // Has to come before the manager is made, which is wired to the current tracker. With the old
    // one, the untyped answer of one case would carry over into the typed case after it.
    FreshTracker();
    LevelConfiguration configuration = Configuration(c.objective, 0, c.targets);
    // The managers stay inactive: the score needs to find one on the game state, but none should
    // act when the end conditions are raised.
    if (c.objective == ObjectiveType::General) Manager<GrowthObjectiveManager>(configuration, false);
    if (c.objective == ObjectiveType::Challenge) Manager<MegastructureObjectiveManager>(configuration, false);
    if (c.objective == ObjectiveType::Specific) {
      Manager<TargetObjectiveManager>(configuration, false);
      // The counter runs on across cases so that no two buildings share a tile: the untyped case
      // takes x 2, 4 and 6, the typed one 8, 10 and 12.
      for (int i = 0; i < c.targets; ++i) tracker->AddTarget(*Build(2 * ++built, 20), c.targetKind);
    }
    state->endConditionsSet.SetValue(true);
    EXPECT_EQ(score->budget, c.budget) << c.what;
  }
}

// The calculation is a static function of its arguments, so this test needs no world and passes
// the defense counts in as a function.
TEST(GameScoreRules, TheBudgetOfATaskList) {
  // Three earthquake defenses and none of another type, so a task's share depends on which
  // disasters its damage kind brings into question.
  auto defenses = [](::DisasterType type) { return type == ::DisasterType::Earthquake ? 3 : 0; };
  struct Case {
    std::vector<Task> tasks;
    int defenseLevel, obstacleCount, budget;
  };
  auto task = [](Task::Directive d, int count, DamageType type) {
    Task t;
    t.directive = d;
    t.count = count;
    t.damageType = type;
    return t;
  };
  // The first two cases differ in the count alone, 25 against 5, and show the budget growing with
  // the buildings asked for. The last has no tasks at all and still gets 3 strikes at defense
  // level 2.
  for (const Case& c : {Case{{task(Task::Directive::DestroyMoreThan, 25, kAnyKind)}, 0, 4, 4},
                        Case{{task(Task::Directive::DestroyMoreThan, 5, kAnyKind)}, 0, 4, 1 + 1},
                        Case{{task(Task::Directive::Target, 4, DamageType::Ground),
                              task(Task::Directive::EliminateObstacles, 2, kAnyKind),
                              task(Task::Directive::Protect, 9, DamageType::None)},
                             1,
                             0,
                             3 + 2 * 6},
                        Case{{}, 2, 5, 3}})
    EXPECT_EQ(GameScore::CustomBudget(c.tasks, c.defenseLevel, c.obstacleCount, defenses), c.budget);
}

TEST_F(ObjectiveTest, StarsByStrikesAndByTheEnd) {
  Manager<GrowthObjectiveManager>(Configuration(ObjectiveType::General, 0), false);
  // Set by hand, so the star limits below do not depend on how a budget is worked out.
  score->budget = 5;
  struct Case {
    int strikes, stars;
  };
  // The limits are inclusive: with a budget of 5, the fifth strike still earns 3 stars, the tenth
  // 2, and the eleventh drops to 1.
  for (const Case c : {Case{5, 3}, Case{10, 2}, Case{11, 1}}) EXPECT_EQ(score->GetScore(c.strikes), c.stars);
  // One star has no upper limit, so a win with any number of strikes keeps it.
  EXPECT_EQ(score->GetScoreBounds(1), std::numeric_limits<int>::max());
  EXPECT_EQ(score->GetScoreBounds(2), 10);
  EXPECT_EQ(score->GetScoreBounds(3), 5);
  // Caught by hand, not with EXPECT_THROW, because both the message and the argument's name are
  // compared.
  try {
    score->GetScoreBounds(4);
    ADD_FAILURE() << "4 stars";
  } catch (const ArgumentOutOfRangeError& e) {
    EXPECT_STREQ(e.what(), "Stars must be 1, 2, or 3 (received 4).");
    EXPECT_EQ(e.argument(), "stars");
  }

  // Level and city outlive this test, so they are kept here and put back at the end. An ASSERT
  // between the two would return early and skip the restoring, which is why there are EXPECTs
  // alone.
  const int level = SaveState::Level(), city = SaveState::City();
  // Strikes add up over calls: 6 and 5 make 11, one past the limit of 10 for two stars.
  state->OnStrikesUsed.Invoke(6);
  state->OnStrikesUsed.Invoke(5);
  EXPECT_EQ(score->strikesUsed, 11);
  EXPECT_EQ(score->Score(), 0) << "not won";
  SaveState::SetLevel(1);
  SaveState::SetCity(1);
  EXPECT_EQ(score->Score(), 3) << "the introductory level, lost or not";
  // Away from the introductory level, so the score now depends on the win and on the strikes.
  SaveState::SetCity(2);
  state->EndGame(GameEndType::Win);
  score->SetMinPassingScore(2);
  EXPECT_EQ(score->Score(), 2) << "a win with 1 star and a minimum of 2";
  state->OnStrikesUsed.Invoke(1);
  EXPECT_EQ(score->strikesUsed, 11) << "strikes after the end do not count";
  // The minimum is kept within 1 to 3: 0 becomes 1 and 7 becomes 3.
  score->SetMinPassingScore(0);
  EXPECT_EQ(score->MinPassingScore(), 1);
  score->SetMinPassingScore(7);
  EXPECT_EQ(score->MinPassingScore(), 3);
  score->SetScore(9);
  EXPECT_EQ(score->score, 9) << "stored as given";
  // Replaces the level's objective on the game state. With the end set to Lose and the city no
  // longer the introductory one, the 3 stars can come from the arcade kind alone.
  Manager<ArcadeStandIn>(Configuration(ObjectiveType::Arcade, 0), false);
  state->gameEnd = GameEndType::Lose;
  EXPECT_EQ(score->Score(), 3) << "the arcade";
  SaveState::SetLevel(level);
  SaveState::SetCity(city);
}

TEST_F(ObjectiveTest, GrowthJudgesAgainstItsReferenceAtEveryRecount) {
  // A map of 10 x 10 tiles.
  GameObject* small = GameObject::Create("Small World");
  small->SetActive(false);
  auto* map = small->AddComponent<City::WorldBehaviour>();
  // A map of 11 height points a side has 10 tiles a side, 100 in all, so a tile count below reads
  // directly as a percentage.
  map->worldData.heightMapSize = 11;
  growth->world = map;
  // The tracker was already running on the fixture's world, so it is reset after the swap to drop
  // what it held for the old one.
  growth->Reset();
  EXPECT_FALSE(growth->Initialized()) << "nothing built yet";
  // A fifth of the map is built. This is the reference the end conditions take further down; until
  // then a recount gives no verdict.
  Coverage(20);
  EXPECT_EQ(growth->result.Value(), Result::Wait) << "never initialised";

  Manager<GrowthObjectiveManager>(Configuration(ObjectiveType::General, 0));
  SetEndConditions();
  // The reference of 20 tiles is 0.2 of the map and the maximum comes out at twice that. The other
  // two limits lie below it, at just over 30 and just over 13 tiles.
  EXPECT_FLOAT_EQ(growth->maxPercentage, 0.4f);
  EXPECT_FLOAT_EQ(growth->losePercentage, 0.3f);
  EXPECT_FLOAT_EQ(growth->winPercentage, 0.132f);
  struct Step {
    int tiles;
    Result result;
  };
  // Losing needs more than 30 tiles, so 30 itself still waits and 31 fails. Winning needs no more
  // than 13.2, so 14 waits and 13 passes. The step back to 25 shows that the tracker's own result
  // is not latched.
  for (const Step s : {Step{30, Result::Wait}, Step{31, Result::Fail}, Step{25, Result::Wait}, Step{14, Result::Wait},
                       Step{13, Result::Pass}}) {
    Coverage(s.tiles);
    EXPECT_EQ(growth->result.Value(), s.result) << s.tiles << " tiles";
  }
  // The tracker ended on Pass, but the game was already lost at 31 tiles and a later verdict does
  // not overturn that.
  EXPECT_EQ(state->gameEnd, GameEndType::Lose) << "the first verdict decides";
}

TEST_F(ObjectiveTest, DestructionCountsEveryKindOfTheLastDamageAndTheLatestMaximumFirst) {
  std::vector<std::pair<DamageType, int>> reached;
  // Notes the maxima in the order they are reached, which the final counts alone could not show.
  destruction->OnTargetReached.Add([&reached](DamageType t, int m) { reached.push_back({t, m}); });
  destruction->SetTarget(3, DamageType::None);
  // A combined kind is split: this registers a maximum of 2 for Fire and another of 2 for Wind,
  // each with its own count.
  destruction->SetTarget(2, DamageType::Fire | DamageType::Wind);
  destruction->SetTarget(1, DamageType::Fire);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Registering None destruction maximum 3"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Registering Wind destruction maximum 2"));
  EXPECT_FALSE(log->Contains(LogLevel::Info, "Registering None destruction maximum 2")) << "None only for None";

  // One building with two damage kinds counts once in the total but once for each kind's maxima
  // too: None 1 of 3, Wind 1 of 2, Fire 1 of 2 and 1 of 1. The last is reached and taken off the
  // list.
  Remove(*Build(4, 4), DamageType::Fire | DamageType::Wind);
  EXPECT_EQ(destruction->destroyedBuildingCount.Value(), 1);
  EXPECT_EQ(destruction->GetCount(DamageType::None, 3), 1);
  EXPECT_EQ(destruction->GetCount(DamageType::Wind, 2), 1);
  EXPECT_EQ(destruction->GetCount(DamageType::Fire, 2), 1) << "both Fire maxima count";
  EXPECT_EQ(destruction->GetCount(DamageType::Fire, 1), 0) << "reached and gone";
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0], (std::pair<DamageType, int>{DamageType::Fire, 1})) << "the later maximum counts first";

  // The second fire brings the remaining Fire maximum to 2 of 2, while Wind stays at 1 and is not
  // reported.
  Remove(*Build(6, 4), DamageType::Fire);
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached[1], (std::pair<DamageType, int>{DamageType::Fire, 2}));
  state->gameEnd = GameEndType::WinComplete;
  Remove(*Build(8, 4), DamageType::Ground);
  EXPECT_EQ(destruction->destroyedBuildingCount.Value(), 2) << "frozen once the end completes";
}

TEST_F(ObjectiveTest, ADisabledTimerAtTheStartEndsNothingItsRunningOutLoses) {
  Grid(20, 24, 2);
  for (ObjectiveType objective : {ObjectiveType::General, ObjectiveType::Specific, ObjectiveType::Challenge}) {
    // The game state and the trackers are shared by the three passes, so the end and the target
    // result of the last pass are cleared before a new manager listens.
    state->gameEnd = GameEndType::None;
    tracker->Reset();
    if (objective == ObjectiveType::General) Manager<GrowthObjectiveManager>(Configuration(objective, 2));
    if (objective == ObjectiveType::Specific) Manager<TargetObjectiveManager>(Configuration(objective, 2));
    if (objective == ObjectiveType::Challenge) Manager<MegastructureObjectiveManager>(Configuration(objective, 2));
    Run(0.5f);
    // Disabled is also the state of a timer that has run out, so a manager that took it at face
    // value would lose the level on being enabled.
    timer->state.Invoke();  // heard again, as a binding does when it binds
    tracker->result.Invoke();
    EXPECT_EQ(state->gameEnd, GameEndType::None) << "enabled with the countdown still Disabled";
    // Calculating the end conditions is what starts the 2 second countdown.
    SetEndConditions();
    EXPECT_EQ(timer->state.Value(), TweenBase::State::Waiting);
    Run(1.0f);
    EXPECT_EQ(state->gameEnd, GameEndType::None);
    // Three seconds have now passed since the start, beyond the 2 allowed. The challenge does not
    // lose on the timer, so its game goes on.
    Run(2.0f);
    EXPECT_EQ(state->gameEnd, objective == ObjectiveType::Challenge ? GameEndType::None : GameEndType::Lose)
        << Reflect::EnumName(objective);
    // Switched off so that this manager does not answer the timer or the tracker during the next
    // pass.
    state->objectiveManager->gameObject()->SetActive(false);
    timer->elapsedTime = 0.0f;
  }
}

TEST_F(ObjectiveTest, TargetsWinAndLoseOnceAndNoTargetsWinOnAnyRemoval) {
  Grid(2, 30, 4);
  TargetObjectiveManager* specific = Manager<TargetObjectiveManager>(Configuration(ObjectiveType::Specific, 0, 2));
  // Changed through the manager's reference after it was initialized; it has to happen before the
  // end conditions, because the targets are drawn there by these rules.
  LevelConfiguration& c = specific->levelConfiguration;
  c.city.allowedTargetTypes = DamageType::Ground;
  c.city.targetRules = TargetRules::Random;
  EXPECT_EQ(specific->DetailedObjective(), DetailedObjectiveType::Target) << "before the draw";
  SetEndConditions();
  EXPECT_EQ(specific->TargetCount(), 2);
  EXPECT_EQ(specific->DetailedObjective(), DetailedObjectiveType::TypedTarget);
  EXPECT_EQ(specific->FitBuildings(), tracker->Targets());
  // A copy, since removing a target changes the tracker's own list while both are still needed.
  const std::vector<City::SimpleBuildingBehaviour*> targets = tracker->Targets();
  // The targets ask for Ground, so Water is the wrong kind and loses the level at the first
  // mistake.
  Remove(*targets[0], DamageType::Water);
  EXPECT_TRUE(specific->failedOnTargets);
  EXPECT_EQ(state->gameEnd, GameEndType::Lose);
  state->gameEnd = GameEndType::None;  // as if the loss were undone: later target results are still ignored
  // This is the right kind, and still nothing happens: once failed on targets, the manager stays
  // deaf to their results even with the end cleared.
  Remove(*targets[1], DamageType::Ground);
  EXPECT_EQ(state->gameEnd, GameEndType::None);
  // Off before the next manager is made, so the win below can come from that one alone.
  specific->gameObject()->SetActive(false);

  // Zero targets asked for means that any building will do, which is handled as a destruction
  // maximum of one and not through the target tracker.
  TargetObjectiveManager* any = Manager<TargetObjectiveManager>(Configuration(ObjectiveType::Specific, 0, 0));
  SetEndConditions();
  EXPECT_EQ(any->DetailedObjective(), DetailedObjectiveType::AnyTarget);
  Remove(*buildings->Buildings().front(), DamageType::None);
  EXPECT_EQ(state->gameEnd, GameEndType::Win) << "the first building removed for any reason";
}

TEST_F(ObjectiveTest, ACityWithNothingToDrawCanOnlyBeLost) {
  TargetObjectiveManager* specific = Manager<TargetObjectiveManager>(Configuration(ObjectiveType::Specific, 0, 3));
  SetEndConditions();
  EXPECT_EQ(specific->TargetCount(), 0);
  // The count asked for, 3, is replaced by what could be drawn. This zero differs from an authored
  // zero: it does not turn the level into an any-building one, so the removal below wins nothing.
  EXPECT_EQ(state->levelConfiguration.city.targetCount, 0);
  EXPECT_EQ(destruction->GetCount(DamageType::None, 1), 0);
  Remove(*Build(4, 4), DamageType::Fire);
  EXPECT_EQ(state->gameEnd, GameEndType::None) << "no any-building maximum was registered";
  Manager<TargetObjectiveManager>(LevelConfiguration{}, false);
  // Without a timer value the target manager gets through its initialization and throws when the
  // countdown is due to start; the growth manager below throws while it is being initialized.
  EXPECT_THROW(state->objectiveManager->CalculateEndConditions(), std::bad_optional_access) << "no timer";
  EXPECT_THROW(Manager<GrowthObjectiveManager>(LevelConfiguration{}, false), std::bad_optional_access);
}

TEST_F(ObjectiveTest, TheObjectivesKinds) {
  EXPECT_EQ(Manager<SandboxObjectiveManager>(Configuration(ObjectiveType::Sandbox, 0))->DetailedObjective(),
            DetailedObjectiveType::Undefined);
  MegastructureObjectiveManager* challenge =
      Manager<MegastructureObjectiveManager>(Configuration(ObjectiveType::Challenge, 0));
  EXPECT_EQ(challenge->DetailedObjective(), DetailedObjectiveType::Megastructure);
  // Set after the manager was made and asked once: the kind is looked up at each call, so the same
  // manager now gives another answer.
  registry->megastructure = MegastructureType::LaunchPad;
  EXPECT_EQ(challenge->DetailedObjective(), DetailedObjectiveType::LaunchMegastructure);
  EXPECT_FALSE(challenge->LoseOnTimer());
}

using ObjectiveData = EngineTest;

TEST_F(ObjectiveData, BadAuthoredFieldsAreNamedWithTheirPlace) {
  struct Case {
    void (*build)(GameObject*);
    const char* field;
  };
  // The builders capture nothing, so they convert to plain function pointers. Most fields are left
  // unwired, so a case may report more than its own; the test looks for the one message and
  // ignores the rest.
  const Case cases[] = {
      {[](GameObject* g) { g->AddComponent<GrowthProgressTracker>()->maxPercentageMultiplier = 0.0f; },
       "GrowthProgressTracker.maxPercentageMultiplier is 0; it must be above 0"},
      {[](GameObject* g) { g->AddComponent<GrowthProgressTracker>()->winPercentageMultiplier = -1.0f; },
       "GrowthProgressTracker.winPercentageMultiplier"},
      {[](GameObject* g) { g->AddComponent<TargetGenerator>()->minimumTargetSeparation = -2.0f; },
       "TargetGenerator.minimumTargetSeparation is -2"},
      {[](GameObject* g) { g->AddComponent<TargetGenerator>(); }, "TargetGenerator.targetProgressTracker is missing"},
      {[](GameObject* g) { g->AddComponent<TargetObjectiveManager>(); },
       "TargetObjectiveManager.targetGenerator is missing"},
      {[](GameObject* g) { g->AddComponent<GrowthObjectiveManager>(); }, "GrowthObjectiveManager.gameTimer is missing"},
      {[](GameObject* g) { g->AddComponent<MegastructureObjectiveManager>(); },
       "MegastructureObjectiveManager.growthProgressTracker is missing"},
      {[](GameObject* g) { g->AddComponent<CustomObjectiveManager>(); },
       "CustomObjectiveManager.destructionProgressTracker is missing"},
      {[](GameObject* g) { g->AddComponent<ArcadeObjectiveManager>()->spawnObstacleBuildingCountMin = 60; },
       "ArcadeObjectiveManager.spawnObstacleBuildingCountMin is above spawnObstacleBuildingCountMax"},
  };
  for (const Case& c : cases) {
    // Cleared on each pass, or a message left by an earlier case with the same component could
    // satisfy this one.
    log->Clear();
    GameObject* g = GameObject::Create("Authored");
    g->SetActive(false);  // checked before anything wakes
    c.build(g);
    Validation::RunHierarchy(*g);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field)) << c.field;
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, ".json: Authored")) << "the file and object of " << c.field;
    Object::Destroy(g);
  }
}

}  // namespace
