// The level countdown: its start delay, its count in game time, its stop at
// the end of the game.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Enumerations.h"
#include "play/state/GameTimer.h"
#include "support/EngineFixture.h"

namespace {

class GameTimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    timer = GameObject::Create("Game State")->AddComponent<GameTimer>();
    timer->OnStateChanged.Add([this](int s) { changes.push_back(s); });
    Frame();
  }
  // Whole seconds of game time in steps of a tenth.
  void Seconds(float s) { Frames(static_cast<int>(s * 10.0f + 0.5f), 0.1f); }

  GameTimer* timer = nullptr;
  std::vector<int> changes;
};

TEST_F(GameTimerTest, WaitsOutItsDelayThenCountsDownAndStops) {
  timer->StartTimer(90, true);
  Seconds(3.9f);
  EXPECT_EQ(timer->State(), 1);
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 90.0f);
  Seconds(0.2f);
  EXPECT_EQ(timer->State(), 2);
  Seconds(89.0f);
  EXPECT_EQ(timer->State(), 2);
  EXPECT_NEAR(timer->RemainingTime(), 0.9f, 0.11f);
  Seconds(1.1f);
  EXPECT_EQ(timer->State(), ILevelTimer::Disabled);
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 0.0f);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
}

TEST_F(GameTimerTest, TheEndOfTheGameStopsItAndAPauseHoldsIt) {
  timer->StartTimer(30, true);
  Seconds(4.1f);  // the start delay
  Seconds(5.0f);
  Time::SetTimeScale(0.0f);
  Seconds(5.0f);
  Time::SetTimeScale(1.0f);
  EXPECT_NEAR(timer->RemainingTime(), 25.0f, 0.11f);
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::Lose);
  EXPECT_EQ(timer->State(), ILevelTimer::Disabled);
  Seconds(1.0f);
  EXPECT_NEAR(timer->RemainingTime(), 25.0f, 0.11f);
  // A second start keeps the spent delay and goes on from the time counted.
  timer->StartTimer(30, true);
  Frame(0.1f);
  EXPECT_EQ(timer->State(), 2);
  Seconds(1.0f);
  EXPECT_LT(timer->RemainingTime(), 24.2f);
  EXPECT_GT(timer->RemainingTime(), 23.7f);
}

}  // namespace
