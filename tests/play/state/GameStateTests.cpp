/*
 * Builds the level hub through MakeState and checks what its creation, saving, end of game and
 * change events do. The run's level, city and mode reach the hub through the static SaveState, so
 * a test sets them before it calls MakeState. Datasets, services and children are set in the
 * callback, which runs while the hub is still inactive; creation then reads them. Results are read
 * from the hub, from the services wired to it, from the recorded save calls and from the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GameStateFixture.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/Random.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/SupplementaryData.h"

namespace {
using O = LevelConfigurationOverride::Overrides;
}  // namespace

TEST_F(GameStateTest, TheStrikeModeSetsTheEnergyAndTheCursorsRules) {
  struct Case {
    StrikeMode mode;
    int energy;
    bool consumes;
    bool plantingCharges;
  };
  // Three strikes and 300 energy work out to 100 a strike. Manual and Automatic start empty and
  // have to earn theirs; Locked and Unlimited start full and differ in whether a strike is
  // consumed.
  for (const Case& c : {Case{StrikeMode::Manual, 0, true, true}, Case{StrikeMode::Automatic, 0, true, false},
                        Case{StrikeMode::Locked, 300, true, false}, Case{StrikeMode::Unlimited, 300, false, false}}) {
    SCOPED_TRACE(Reflect::EnumName(c.mode));
    auto* cursor = GameObject::Create("Cursor")->AddComponent<TestCursor>();
    SaveState::SetLevel(2);
    SaveState::SetCity(3);
    // The override's level and city must equal those in SaveState, or it would not apply. The
    // Upgrades flag alone is enough to bring in the strike count, the mode and the mass planting.
    GameState* state = MakeState([&](RecordingGameState& s) {
      LevelConfigurationOverride o;
      o.overrides = O::Upgrades;
      o.strikeCount = 3;
      o.strikeMode = c.mode;
      o.massPlantTrees = OptionalBool::True;
      Override(s, 2, 3, o);
      // Wired before creation, so that the rules read from the override are already on the cursor
      // when MakeState returns.
      s.playerController = cursor;
    });
    EXPECT_EQ(state->maxStrikeCount.Value(), 3);
    EXPECT_EQ(state->strikeEnergy.Value(), c.energy);
    EXPECT_EQ(cursor->consumeStrikes, c.consumes);
    EXPECT_EQ(cursor->plantingChargesStrikes, c.plantingCharges);
    EXPECT_TRUE(cursor->massPlantTrees);
    state->massPlantTrees.SetValue(false);
    EXPECT_FALSE(cursor->massPlantTrees) << "every change is copied to the cursor";
    if (c.mode == StrikeMode::Automatic) {
      // At 60 frames a second, 130 frames are about 2.17 s: past the first strike at 2 s and well
      // short of a second at 4 s.
      Frames(130);  // a strike every 2 s
      EXPECT_EQ(state->StrikeCount(), 1);
    }
    // Each case makes its own hub and cursor, so both go at once and the next case starts without
    // them.
    Object::DestroyImmediate(state->gameObject());
    Object::DestroyImmediate(cursor->gameObject());
  }
}

TEST_F(GameStateTest, AllChildrenOfTheObjectiveStayAndTheFirstIsKept) {
  CountingObjective *first = nullptr, *second = nullptr, *other = nullptr;
  GameState* state = MakeState([&](RecordingGameState& s) {
    // Children are added while the hub is inactive because creation is what sorts them. The order
    // of adding matters: Growth comes before Growth Again and is therefore the one kept in
    // objectiveManager.
    first = AddObjective(s, ObjectiveType::General, "Growth");
    other = AddObjective(s, ObjectiveType::Specific, "Targets");
    GameObject::CreateChild("Notes", *s.gameObject());  // no manager: skipped
    second = AddObjective(s, ObjectiveType::General, "Growth Again");
  });
  EXPECT_EQ(state->objectiveManager.Get(), first);
  EXPECT_EQ(first->initialized, 1);
  EXPECT_EQ(second->initialized, 1);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  // A child of another type is switched off and not initialized, so it cannot take part in the
  // level.
  EXPECT_FALSE(other->gameObject()->activeSelf());
  EXPECT_EQ(other->initialized, 0);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "the child Notes has no objective manager"));
}

TEST_F(GameStateTest, CreationRestoresTheRunsRandomStateOrStoresIt) {
  SaveState::SetLevel(3);
  SaveState::SetCity(6);
  auto drawing = [](RecordingGameState& s) {
    // A growth time that is drawn at random makes the draws visible: two hubs agree on it only if
    // they drew from the same state.
    s.levelConfigurationDataset.cityConfigurationRange.growthTimeRange = Set{0, 0, 10, 10, 10};
  };
  Random::InitState(77);
  // Taken before the hub is made. The snapshot has to equal it, which shows that creation stores
  // the state before its own first draw.
  const RandomState drawn = Random::GetState();
  const GameState* first = MakeState(drawing);
  ASSERT_TRUE(SaveState::RandomStateSnapshot().has_value());
  EXPECT_EQ(*SaveState::RandomStateSnapshot(), drawn);
  // Another seed would lead to other draws. The second creation must put the stored state back
  // first, and only then can both growth times match.
  Random::InitState(5);
  const GameState* reloaded = MakeState(drawing);
  // Without this check two growth times of zero would pass the comparison below.
  EXPECT_GT(first->levelConfiguration.city.growthTime, 0.0f);
  EXPECT_EQ(reloaded->levelConfiguration.city.growthTime, first->levelConfiguration.city.growthTime)
      << "the same draws from the run's state";
  // Clearing the configuration drops the snapshot too, so the next run is not tied to the draws of
  // this one.
  GameState::ClearCurrentConfiguration();
  EXPECT_FALSE(SaveState::RandomStateSnapshot().has_value());
}

TEST_F(GameStateTest, AGeneratedMapNeedsMoreBuildingsInLaterCities) {
  auto* buildings = GameObject::Create("Buildings")->AddComponent<City::BuildingManager>();
  GameState* state = MakeState([&](RecordingGameState& s) { s.buildingManager = buildings; });
  struct Case {
    int city;
    int minimum;
  };
  // Cities 1 and 12 fit 25 + 2 * city, giving 27 and 49. City 0 and the negative city have no such
  // place in a run and take the flat 50.
  for (const Case& c : {Case{1, 27}, Case{12, 49}, Case{0, 50}, Case{-2, 50}}) {
    SCOPED_TRACE(c.city);
    log->Clear();
    // The building manager is empty, so its count of 0 is below each minimum and the log line
    // tells which minimum was used.
    EXPECT_FALSE(state->MapMeetsCriteria(c.city, 0));
    EXPECT_TRUE(
        log->Contains(LogLevel::Info, "Map rejected: building count 0 less than minimum " + std::to_string(c.minimum)));
  }
}

TEST_F(GameStateTest, EachSecondNewStoryCityOfARunPlaysWithoutTheReload) {
  const char* warning = "possible loop condition detected, continuing instead";
  // The first call asks for the reload and raises the auto reload flag. The second finds the flag
  // still up, takes it for a loop, warns and answers no.
  EXPECT_TRUE(GameState::ReloadAfterGeneration(GameMode::StoryMode));
  EXPECT_TRUE(SaveState::IsAutoReload()) << "kept through the reload";
  EXPECT_FALSE(GameState::ReloadAfterGeneration(GameMode::StoryMode));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, warning));
  // Yes again, because the refusal before it also lowered the flag.
  EXPECT_TRUE(GameState::ReloadAfterGeneration(GameMode::StoryMode));
  // The third call left the flag up. It is lowered here so that the arcade's no comes from the
  // mode and not from the loop check, which the missing warning confirms.
  SaveState::SetIsAutoReload(false);
  log->Clear();
  EXPECT_FALSE(GameState::ReloadAfterGeneration(GameMode::ArcadeMode));
  EXPECT_FALSE(log->Contains(LogLevel::Warning, warning));
}

TEST_F(GameStateTest, SavingACityWritesItsPartsInOrderOnce) {
  RecordingGameState* state = MakeState();
  const std::vector<SaveFlags> four = {SaveFlags::Terrain, SaveFlags::Fluid, SaveFlags::Buildings,
                                       SaveFlags::CityGenerationData};
  // 15 holds the four part flags; 31 further down adds the supplementary data. However many parts
  // are asked for, the store is written once, after the last of them.
  state->SaveCity(4, 2, static_cast<SaveFlags>(15));
  EXPECT_EQ(state->parts, four);
  EXPECT_EQ(state->writes, 1);
  EXPECT_TRUE(SaveState::automaticallySaveChanges);

  state->parts.clear();
  state->writes = 0;
  City::SupplementaryData extra;
  extra.defenseLevel = 3;
  // The supplementary record does not pass through SaveCityPart, so the recorded parts stay four.
  // It is found again under the same level and city.
  state->SaveCity(-2, 0, static_cast<SaveFlags>(31), &extra);
  EXPECT_EQ(state->parts, four);
  EXPECT_EQ(state->writes, 1) << "the supplementary record joins the batch";
  City::SupplementaryData stored;
  ASSERT_TRUE(SaveState::TryLoad(stored, -2, 0));
  EXPECT_EQ(stored.defenseLevel, 3);

  state->parts.clear();
  state->writes = 0;
  try {
    // Caught by hand so that the message can be compared. The terrain is saved and the store
    // written before the exception leaves, so a missing record does not cost the other parts.
    state->SaveCity(5, 1, SaveFlags::SupplementaryData | SaveFlags::Terrain);
    ADD_FAILURE() << "no record was given";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "supplementary data cannot be saved for indexed levels");
  }
  EXPECT_EQ(state->parts, std::vector<SaveFlags>{SaveFlags::Terrain});
  EXPECT_EQ(state->writes, 1) << "after the write";

  state->parts.clear();
  state->writes = 0;
  // Level 0 is turned away as a whole, even with a record given.
  state->SaveCity(0, 2, static_cast<SaveFlags>(31), &extra);
  EXPECT_TRUE(state->parts.empty()) << "the temporary city is never saved";
  EXPECT_EQ(state->writes, 0);

  // A part that throws must still leave automatic saving switched on, or progress made afterwards
  // would not reach the store.
  state->failOn = SaveFlags::Buildings;
  EXPECT_THROW(state->SaveCity(4, 2, static_cast<SaveFlags>(15)), std::runtime_error);
  EXPECT_TRUE(SaveState::automaticallySaveChanges) << "later progress is saved again";
}

TEST_F(GameStateTest, TheSandboxsSupplementaryDataSetsItsDefenseLevelAndGrowth) {
  City::SupplementaryData sandbox;
  sandbox.defenseLevel = 3;
  sandbox.growCity = true;
  sandbox.environmentalConditions = EnvironmentalConditions::Rain;
  sandbox.obstaclePacket = std::vector<ObstaclePacket>(2);
  // Stored before any hub exists, since creation is what loads it.
  SaveState::Save(sandbox, City::SupplementaryData::SandboxIndex, 0);
  auto* generator = GameObject::Create("City Generator")->AddComponent<City::CityGenerator>();
  auto* buildings = GameObject::Create("Buildings")->AddComponent<City::BuildingManager>();
  auto* defenses = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
  auto make = [&] {
    return MakeState([&](RecordingGameState& s) {
      s.cityGenerator = generator;
      s.buildingManager = buildings;
      s.obstacleManager = defenses;
      // With growth off in the dataset, a growing city can only come from the stored sandbox
      // record.
      s.levelConfigurationDataset.cityConfigurationRange.growCity = BoolSet{};  // all off
      // Probability 1 throughout makes the story city's objective a specific one without depending
      // on a draw.
      s.levelConfigurationDataset.cityConfigurationRange.specificObjectiveProbability = Set{1, 1, 1, 1, 1};
    });
  };
  SaveState::SetGameMode(GameMode::SandboxMode);
  GameState* state = make();
  EXPECT_EQ(state->levelConfiguration.defenseLevel, 3);
  EXPECT_EQ(buildings->defenseLevel.Value(), 3);
  EXPECT_TRUE(generator->growCity.Value()) << "the sandbox keeps its own growth switch";
  EXPECT_EQ(state->environmentalConditions, EnvironmentalConditions::Rain);
  ASSERT_TRUE(defenses->obstaclePacket.has_value());
  EXPECT_EQ(defenses->obstaclePacket->size(), 2u);

  // A story city has none stored: its level decides.
  Object::DestroyImmediate(state->gameObject());
  SaveState::SetLevel(3);
  SaveState::SetCity(4);
  state = make();
  EXPECT_EQ(state->levelConfiguration.defenseLevel, 2);
  // The generator is the same object that the sandbox hub set to growing, so false shows that
  // creation writes the switch anew.
  EXPECT_FALSE(generator->growCity.Value()) << "a specific objective grows by the level's switch";
  EXPECT_EQ(state->environmentalConditions, EnvironmentalConditions::None);
}

TEST(GameStateRules, RainTakesFireOffTheDamageThatCounts) {
  CityConfiguration city;
  auto task = [](Task::Directive d, DamageType type) {
    return Task(d, 1, TargetRules::Strict, type, false, 0, Result::Wait, 0, "");
  };
  // One task for each outcome: fire among other damage, any damage, a directive that is left
  // alone, and fire as the only damage.
  city.tasks = {task(Task::Directive::DestroyMoreThan, DamageType::Ground | DamageType::Fire),
                task(Task::Directive::Target, static_cast<DamageType>(31)),
                task(Task::Directive::Protect, DamageType::Fire), task(Task::Directive::Target, DamageType::Fire)};
  GameState::RemoveFireDamage(city);
  // 31 is all damage and fire's bit is 4, so 27 remains.
  EXPECT_EQ(city.allowedTargetTypes, static_cast<DamageType>(27));
  EXPECT_EQ(city.tasks[0].damageType, DamageType::Ground);
  EXPECT_EQ(city.tasks[1].damageType, static_cast<DamageType>(31)) << "any damage stays any";
  EXPECT_EQ(city.tasks[2].damageType, DamageType::Fire) << "only destroying and targeting tasks";
  EXPECT_EQ(city.tasks[3].damageType, DamageType::None) << "fire alone leaves none, kept as written";
}

TEST_F(GameStateTest, TheEndIsAnnouncedInTwoPhases) {
  // A loss waits half the default end time, here 0.5 s or 30 frames, so the 40 frames below reach
  // the second phase.
  GameState* state = MakeState([](RecordingGameState& s) { s.defaultEndTime = 1.0f; });
  std::vector<GameEndType> heard;
  auto& over = GlobalEventAggregator::GetEvent<GameOverEvent>();
  auto token = over.Subscribe([&heard](GameEndType t) { heard.push_back(t); },
                              Vantor::Core::Events::Notification::ThreadOption::PublisherThread, true);
  state->EndGame(GameEndType::Lose);
  state->EndGame(GameEndType::Win);  // ignored once ended
  EXPECT_TRUE(state->IsGameEnded());
  EXPECT_FALSE(state->IsGameWon());
  Frames(40);  // half the default end time after a loss
  EXPECT_EQ(heard, (std::vector<GameEndType>{GameEndType::Lose, GameEndType::LoseComplete}));
  EXPECT_TRUE(state->IsGameEndComplete());
  // The event is global and the handler holds a reference to the local vector, so the subscription
  // must end before the test returns.
  token->Dispose();
}

TEST_F(GameStateTest, ThePropsFollowTheStateThroughItsInterface) {
  GameState* state = MakeState();
  IGameState* props = DependencyLocator::Locate<IGameState>().Get();
  ASSERT_EQ(props, state);
  std::vector<int> slots;
  bool planting = false;
  props->MaxStrikeCountChanged.Add([&slots](int v) { slots.push_back(v); });
  props->MassPlantTreesChanged.Add([&planting](bool v) { planting = v; });
  props->SetMaxStrikeCount(4);
  // The value is already 4 through the interface, so the second set raises no event and the list
  // holds a single 4.
  state->maxStrikeCount.SetValue(4);  // no change, no news
  state->massPlantTrees.SetValue(true);
  EXPECT_EQ(slots, std::vector<int>{4});
  EXPECT_TRUE(planting);
  // Nine strikes are offered to four slots, and the surplus is dropped.
  state->AddStrike(9);
  EXPECT_EQ(props->StrikeCount(), 4) << "kept within the slots";
}

TEST_F(GameStateTest, AStoryCityWithoutItsRegionHasNoName) {
  SaveState::SetLevel(2);
  SaveState::SetCity(5);
  GameState* state = MakeState();
  // The name is not set by creation but by the start sequence, which needs a frame to run.
  Frame();  // the start sequence names the city first
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "map Southwest has no definition"));
  EXPECT_TRUE(state->CityName().empty());
  log->Clear();
  state = MakeState([](RecordingGameState& s) {
    // The region now exists but has three cities, so city 5 gets past the first error and meets
    // the second.
    s.customMapDataset.Apply(CustomMap::Southwest, {"#"}, std::vector<CityDetails>(3));
  });
  Frame();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "has no city 5"));
  EXPECT_TRUE(state->CityName().empty());
}
