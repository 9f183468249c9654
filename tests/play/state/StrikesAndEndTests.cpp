// Strike energy (earning, spending, the recharge, the loss of a locked
// supply) and the two-phase end of a level with its end timer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "../TestDisasters.h"
#include "GameStateFixture.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Templates.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/setpieces/SetpieceSequence.h"
#include "play/state/GameTimer.h"
#include "world/generation/CityGenerator.h"

namespace {

using EndList = std::vector<GameEndType>;

// Each test builds its level through Level(), moves time on with Seconds() or Frames(), and
// compares heard with the ends it expects. heard keeps the published ends in order, so a repeated
// or early end shows up as well as a missing one.
class StrikesAndEnd : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    disasters = MakeTestDisasters({DisasterType::Earthquake, DisasterType::Rain});
    generator = GameObject::Create("City Generator")->AddComponent<City::CityGenerator>();
    // Handlers run on the publishing thread, inside the call that publishes, so heard is already
    // filled when EndGame returns.
    token = GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe(
        [this](GameEndType t) { heard.push_back(t); },
        Vantor::Core::Events::Notification::ThreadOption::PublisherThread, true);
    Frame();  // game time has begun
  }
  void TearDown() override {
    // The aggregator is global and the handler holds this fixture's address. Without the disposal,
    // an end published by a later test would write into a fixture that is gone.
    token->Dispose();
    GameStateTest::TearDown();
  }

  // The level (2, 3) with this objective, strike mode and strike count.
  RecordingGameState* Level(ObjectiveType objective, StrikeMode mode = StrikeMode::Manual, int strikes = 3,
                            const std::function<void(RecordingGameState&)>& before = {}) {
    // The level and city set here must match those given to Override below, or the hub would start
    // on a level without these settings.
    SaveState::SetLevel(2);
    SaveState::SetCity(3);
    return MakeState([&](RecordingGameState& s) {
      LevelConfigurationOverride o;
      o.overrides = LevelConfigurationOverride::Overrides::Objective | LevelConfigurationOverride::Overrides::Upgrades;
      o.objective = objective;
      o.strikeMode = mode;
      o.strikeCount = strikes;
      Override(s, 2, 3, o);
      s.disasterManager = disasters;
      s.cityGenerator = generator;
      AddObjective(s, objective, "Objective");
      // The hook runs last, so a test can replace anything set above it, as the zero end time
      // does.
      if (before) before(s);
    });
  }
  // A player's release, spending its category in strikes.
  Disaster* Release(DisasterType type, int category) {
    // The final argument marks the release as the player's and makes it cost strikes: category 3
    // takes 300 energy. Tests that want a disaster without the cost call SpawnDisaster with false.
    return disasters->SpawnDisaster(type, category, Vector3::zero(), Vector3::up(), true);
  }
  // Time passes in steps of 0.1 s, so 3.2 s is 32 frames. Rounding keeps a product that falls just
  // under a whole number from losing a frame, and spans finer than a tenth cannot be expressed.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 10.0f)), 0.1f); }

  DisasterManager* disasters = nullptr;
  City::CityGenerator* generator = nullptr;
  EndList heard;
  std::shared_ptr<Vantor::Core::Events::SubscriptionToken> token;
};

// A strike is 100 units of energy. An addition never carries past the next multiple of 100, and a
// small gap left below it is filled up.
TEST_F(StrikesAndEnd, EnergyStopsAtOrCompletesTheNextWholeStrike) {
  struct Case {
    int max, from;
    std::vector<int> additions, expected;
  };
  // The fourth case shows how large a filled gap may be: 60 + 25 = 85 becomes 100, closing 15,
  // while in the first case 75 stays as it is with 25 missing.
  const Case cases[] = {
      {3, 50, {25}, {75}},
      {3, 70, {25}, {100}},  // the gap of 5 is completed
      {3, 80, {25}, {100}},  // 105 passes the strike and stops there
      {3, 10, {25, 25, 25}, {35, 60, 100}},
      {3, 50, {100}, {100}},   // a power-up stops at the next strike
      {5, 250, {100}, {300}},  // likewise within the slots
      {3, 150, {-200}, {0}},   // spending never goes below 0
      {2, 150, {100, 100}, {200, 200}},
  };
  GameState* state = Level(ObjectiveType::General);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " of " << c.max);
    // One level serves all the cases, so both values are set afresh for each. Within a case the
    // additions build on each other.
    state->maxStrikeCount.SetValue(c.max);
    state->strikeEnergy.SetValue(c.from);
    for (size_t i = 0; i < c.additions.size(); ++i) {
      state->AddStrikeEnergy(c.additions[i]);
      EXPECT_EQ(state->strikeEnergy.Value(), c.expected[i]);
    }
  }
  std::vector<int> used;
  state->OnStrikesUsed.Add([&used](int n) { used.push_back(n); });
  // Two strikes would cost 200 with only 150 there. The energy ends at 0, and the event still
  // reports the 2 strikes asked for.
  state->strikeEnergy.SetValue(150);
  state->ConsumeStrikes(2);
  EXPECT_EQ(state->strikeEnergy.Value(), 0);
  EXPECT_EQ(used, std::vector<int>{2});
}

TEST_F(StrikesAndEnd, ALockedSupplyIsLostAThirdOfTheEndTimeAfterTheLastDisaster) {
  GameState* state = Level(ObjectiveType::General, StrikeMode::Locked, 3);
  ASSERT_EQ(state->StrikeCount(), 3);
  // Category 3 empties the supply of three in one release, and the same disaster then holds back
  // the loss.
  Disaster* quake = Release(DisasterType::Earthquake, 3);
  EXPECT_EQ(state->strikeEnergy.Value(), 0);
  // The wait is already under way when the release returns; it lasts through the disaster and
  // counts its time only from the end of it.
  EXPECT_TRUE(state->postStrikeSequenceHandle.IsRunning());
  Seconds(10.0f);
  EXPECT_TRUE(heard.empty()) << "not while the disaster runs";
  quake->Dismiss(true);
  // The loss is due 10 / 3 = 3.333 s after the disaster. The checks at 3.2 s and 3.5 s enclose it
  // with steps of 0.1 s.
  Seconds(3.2f);
  EXPECT_TRUE(heard.empty());
  Seconds(0.3f);
  EXPECT_EQ(heard, EndList{GameEndType::Lose}) << "3.333 s after the disaster";
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "Game over: Lose"));
}

TEST_F(StrikesAndEnd, AStrikeEarnedBackCancelsTheLossAndALaterEmptySpendChecksAgain) {
  GameState* state = Level(ObjectiveType::General, StrikeMode::Locked, 3);
  state->ConsumeStrikes(3);
  Seconds(1.0f);
  // The strike comes back 1 s into the wait. With the 3 s that follow, 4 s have passed, so a loss
  // that had not been cancelled would have been heard.
  state->AddStrike(1);
  Seconds(3.0f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(state->postStrikeSequenceHandle.IsRunning());
  // This spends the strike just earned and empties the supply again, which begins a new wait of
  // the full length.
  state->ConsumeStrikes(1);
  Seconds(3.5f);
  EXPECT_EQ(heard, EndList{GameEndType::Lose});

  // A win reached during the wait is not turned into a loss.
  heard.clear();
  // The first level is removed before the second is made, so that only one hub can add to heard.
  Object::DestroyImmediate(state->gameObject());
  state = Level(ObjectiveType::General, StrikeMode::Locked, 3);
  state->ConsumeStrikes(3);
  state->EndGame(GameEndType::Win);
  // 4 s lies beyond the 3.333 s of the loss but short of the 10 s a win takes to complete, so Win
  // alone is expected.
  Seconds(4.0f);
  EXPECT_EQ(heard, EndList{GameEndType::Win});
}

TEST_F(StrikesAndEnd, TheLevelsEnvironmentalRainHoldsNeitherTheLossNorTheEnd) {
  disasters->environmentalRain = true;
  GameState* state = Level(ObjectiveType::General, StrikeMode::Locked, 3);
  Frame();
  ASSERT_TRUE(disasters->HasActive(DisasterType::Rain));
  EXPECT_TRUE(disasters->HasAnyActive());
  // The two forms differ by the environmental rain alone: the plain call counts it, and false
  // leaves it out.
  EXPECT_FALSE(disasters->HasAnyActive(false));
  Disaster* rain = Release(DisasterType::Rain, 1);  // a released rain counts
  EXPECT_TRUE(disasters->HasAnyActive(false));
  rain->Dismiss(true);
  // The released rain of category 1 has already spent one of the three strikes, so two more empty
  // the supply.
  state->ConsumeStrikes(2);
  Seconds(3.5f);
  EXPECT_EQ(heard, EndList{GameEndType::Lose});
  // The loss came between 3.3 s and 3.5 s and its timer runs 5 s. At 8.6 s it must be complete,
  // although the environmental rain is still falling.
  Seconds(5.1f);
  EXPECT_EQ(heard, (EndList{GameEndType::Lose, GameEndType::LoseComplete})) << "the end timer runs under the rain";
}

TEST_F(StrikesAndEnd, TheAutomaticRechargeAddsAStrikeEachPeriodUpToTheMaximum) {
  GameState* state = Level(ObjectiveType::General, StrikeMode::Automatic, 2);
  // The period is 2 s: nothing at 1.9 s, one strike at 2.2 s and the second at 4.2 s. Two more
  // periods add nothing, since the maximum is 2.
  Seconds(1.9f);
  EXPECT_EQ(state->strikeEnergy.Value(), 0);
  Seconds(0.3f);
  EXPECT_EQ(state->strikeEnergy.Value(), 100);
  Seconds(2.0f);
  EXPECT_EQ(state->strikeEnergy.Value(), 200);
  Seconds(4.0f);
  EXPECT_EQ(state->strikeEnergy.Value(), 200);

  // A tutorial's recharge waits for the disaster to end.
  Object::DestroyImmediate(state->gameObject());
  state = Level(ObjectiveType::Scripted, StrikeMode::Automatic, 2);
  Disaster* quake = Release(DisasterType::Earthquake, 1);
  // Three periods pass under the earthquake without a recharge. After its dismissal one full
  // period is still needed before the first strike arrives.
  Seconds(6.0f);
  EXPECT_EQ(state->strikeEnergy.Value(), 0);
  quake->Dismiss(true);
  Seconds(2.2f);
  EXPECT_EQ(state->strikeEnergy.Value(), 100);
}

// The objective decides whether a second end may follow the first, how long the end lasts and
// whether the city goes on growing. A custom level lets a win follow a loss, while a specific one
// does not let a loss follow a win.
TEST_F(StrikesAndEnd, TheEndIsPublishedAndTimedByTheObjective) {
  struct Case {
    const char* name;
    ObjectiveType objective;
    std::function<void(GameState&)> calls;
    EndList published;
    float endTimer;
    bool growth;
  };
  // The inner lambda copies both ends, because the parameters are gone by the time a case calls
  // it.
  const auto twice = [](GameEndType first, GameEndType second) {
    return [first, second](GameState& s) {
      s.EndGame(first);
      s.EndGame(second);
    };
  };
  // A general loss gets 5 s and keeps the city growing, while the wins and the custom level get 10
  // s and stop it. Skipping publishes a loss with nothing left on the timer.
  const Case cases[] = {
      {"General, Lose then Win",
       ObjectiveType::General,
       twice(GameEndType::Lose, GameEndType::Win),
       {GameEndType::Lose},
       5.0f,
       true},
      {"Custom, Lose then Win",
       ObjectiveType::Custom,
       twice(GameEndType::Lose, GameEndType::Win),
       {GameEndType::Lose, GameEndType::Win},
       10.0f,
       false},
      {"Specific, Win then Lose",
       ObjectiveType::Specific,
       twice(GameEndType::Win, GameEndType::Lose),
       {GameEndType::Win},
       10.0f,
       false},
      {"WinComplete",
       ObjectiveType::General,
       [](GameState& s) { s.EndGame(GameEndType::WinComplete); },
       {GameEndType::WinComplete},
       10.0f,
       false},
      {"skipped before the end",
       ObjectiveType::General,
       [](GameState& s) { s.SkipToGameOver(); },
       {GameEndType::Lose},
       0.0f,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    // The generator is shared by all the cases and some of them switch growth off, so it is
    // switched on again before each.
    generator->growCity.SetValue(true);
    GameState* state = Level(c.objective);
    c.calls(*state);
    EXPECT_EQ(heard, c.published);
    EXPECT_FLOAT_EQ(state->endTimer, c.endTimer);
    EXPECT_EQ(generator->growCity.Value(), c.growth);
    Object::DestroyImmediate(state->gameObject());
  }
}

TEST_F(StrikesAndEnd, TheEndTimerCompletesTheEnd) {
  // 0.5 s steps from 5 s complete at the 10th.
  Time::SetMaximumDeltaTime(0.5f);
  GameState* state = Level(ObjectiveType::General);
  state->EndGame(GameEndType::Lose);
  // Nine steps make 4.5 s, one short of the end. Halves are exact in floating point, so the tenth
  // step reaches 5 s without rounding error.
  Frames(9, 0.5f);
  EXPECT_EQ(heard, EndList{GameEndType::Lose});
  Frame(0.5f);
  EXPECT_EQ(heard, (EndList{GameEndType::Lose, GameEndType::LoseComplete}));
  Frames(10, 0.5f);
  EXPECT_EQ(heard.size(), 2u) << "completed once";
  Object::DestroyImmediate(state->gameObject());

  // A zero end time completes on the next frame.
  heard.clear();
  // The end time is changed through the hook, while the level is being set up, and not on the
  // finished state.
  state = Level(ObjectiveType::General, StrikeMode::Manual, 3, [](RecordingGameState& s) { s.defaultEndTime = 0.0f; });
  state->EndGame(GameEndType::Win);
  Frame();
  EXPECT_EQ(heard, (EndList{GameEndType::Win, GameEndType::WinComplete}));
  Object::DestroyImmediate(state->gameObject());

  // A disaster holds the timer, but not beyond the latest end.
  heard.clear();
  state = Level(ObjectiveType::General);
  // Spawned with false, so it costs no strikes and only serves to hold the end timer.
  Disaster* quake = disasters->SpawnDisaster(DisasterType::Earthquake, 1, Vector3::zero(), Vector3::up(), false);
  state->EndGame(GameEndType::Win);
  // The timer still shows its full 10 s after 29.9 s, so it was held and not merely slowed. The
  // end comes by 30.1 s with the earthquake still active.
  Seconds(29.9f);
  EXPECT_EQ(heard, EndList{GameEndType::Win});
  EXPECT_FLOAT_EQ(state->endTimer, 10.0f);
  Seconds(0.2f);
  EXPECT_EQ(heard, (EndList{GameEndType::Win, GameEndType::WinComplete}));
  quake->Dismiss(true);
}

TEST_F(StrikesAndEnd, AChallengeWaitsForItsClosingSequenceEvenWhileDisastersRun) {
  GameObject* closing = GameObject::Create("Closing");
  // Switched off before the components are added, so the sequence is not active until Activate
  // switches the object on.
  closing->SetActive(false);
  auto* sequence = closing->AddComponent<SetpieceSequence>();
  auto* longer = closing->AddComponent<SetpieceCue>();
  longer->waitBefore = 0.5f;
  longer->waitAfter = 2.0f;
  longer->iterations = 3;  // 1 + 0.5 + 3 x 2
  auto* plain = closing->AddComponent<SetpieceCue>();
  // The cues of a list play one after another, so their times add up: 1 s for the plain cue and
  // 6.5 s for the longer one give the 7.5 s expected below.
  sequence->winCues = {plain, longer};
  sequence->loseCues = {plain};
  GameState* state = Level(ObjectiveType::Challenge);
  disasters->SpawnDisaster(DisasterType::Earthquake, 1, Vector3::zero(), Vector3::up(), false);
  sequence->Activate(GameEndType::Win);
  EXPECT_TRUE(closing->activeSelf());
  state->EndGame(GameEndType::Win);
  EXPECT_FLOAT_EQ(state->endTimer, 7.5f);
  // The checks at 7.4 s and 7.6 s enclose the end. An earthquake is active throughout, and in a
  // general level it would have held the timer.
  Seconds(7.4f);
  EXPECT_EQ(heard, EndList{GameEndType::Win});
  Seconds(0.2f);
  EXPECT_EQ(heard, (EndList{GameEndType::Win, GameEndType::WinComplete}));
  // The end type selects the list of cues: for a loss only the plain one is left, hence 1 s.
  sequence->gameEndType = GameEndType::Lose;
  EXPECT_FLOAT_EQ(sequence->Duration(), 1.0f);
  Object::DestroyImmediate(state->gameObject());

  // Without an active sequence, the default end time for a loss too.
  closing->SetActive(false);
  state = Level(ObjectiveType::Challenge);
  state->EndGame(GameEndType::Lose);
  EXPECT_FLOAT_EQ(state->endTimer, 10.0f);
}

// The three subscribers stand in order, and the middle one asks for a win while the loss is still
// being announced. Were the win published at once, the last subscriber would hear Win before Lose.
// A custom level is used because it lets a win follow a loss.
TEST_F(StrikesAndEnd, AnEndAskedForDuringTheAnnouncementWaitsUntilEveryoneHeardIt) {
  GameState* state = Level(ObjectiveType::Custom);
  EndList first, last;
  auto& over = GlobalEventAggregator::GetEvent<GameOverEvent>();
  const auto thread = Vantor::Core::Events::Notification::ThreadOption::PublisherThread;
  auto a = over.Subscribe([&first](GameEndType t) { first.push_back(t); }, thread, true);
  auto winner = over.Subscribe(
      [state](GameEndType t) {
        if (t == GameEndType::Lose) state->EndGame(GameEndType::Win);
      },
      thread, true);
  auto b = over.Subscribe([&last](GameEndType t) { last.push_back(t); }, thread, true);
  state->EndGame(GameEndType::Lose);
  const EndList both{GameEndType::Lose, GameEndType::Win};
  EXPECT_EQ(first, both);
  EXPECT_EQ(last, both);
  EXPECT_EQ(heard, both);
  // These handlers refer to local variables of this test, so they must leave the global aggregator
  // before it returns.
  for (auto* t : {&a, &winner, &b}) (*t)->Dispose();
}

TEST_F(StrikesAndEnd, PowerUpsLeftNeverGoBelowZero) {
  GameState* state = Level(ObjectiveType::General);
  // The two costs add up to the charge of 100 set further down, at which point no bomb power-up is
  // left to use.
  state->setpieceDisasterCosts = {50, 50};
  struct Case {
    UpgradeType type;
    int maxStrikes;
    int expected;
  };
  // A maximum of three strikes leaves room for 2 more, while seven is past the room there is and
  // gives 0, not a negative count.
  for (const Case& c :
       {Case{UpgradeType::Strike, 7, 0}, Case{UpgradeType::Strike, 3, 2}, Case{UpgradeType::MassPlantTrees, 3, 1},
        Case{UpgradeType::Volcano, 3, 1}, Case{UpgradeType::None, 3, 0}}) {
    SCOPED_TRACE(Reflect::EnumName(c.type));
    state->maxStrikeCount.SetValue(c.maxStrikes);
    EXPECT_EQ(state->GetPowerupOpportunityCount(c.type), c.expected);
  }
  state->setpieceDisasterCharge.SetValue(100);
  EXPECT_EQ(state->GetPowerupOpportunityCount(UpgradeType::Bomb), 0);
}

TEST_F(StrikesAndEnd, NegativeTimesInSceneDataAreNamed) {
  GameState* state = Level(ObjectiveType::General);
  state->maxEndTime = -1.0f;
  state->rechargeStrikeTimer = -2.0f;
  // Validate is called by hand after the fields are spoiled. defaultEndTime keeps its good value,
  // so its absence from the log shows that only wrong fields are named.
  state->Validate();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "GameState.maxEndTime must not be negative"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "GameState.rechargeStrikeTimer must not be negative"));
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Error, "GameState.defaultEndTime"));
  // The timer sits on the hub's own object, and its message begins with that object's name, "Game
  // State".
  auto* timer = state->gameObject()->AddComponent<GameTimer>();
  timer->startupDelay = -4.0f;
  timer->Validate();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Game State: GameTimer.startupDelay must not be negative"));
}

}  // namespace
