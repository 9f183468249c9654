// Pausing and scaling time through the one path.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "toolkit/app/PauseManager.h"
#include "toolkit/app/TimeHelper.h"
#include "toolkit/app/TimeScaler.h"

class TimeScaleTest : public EngineTest {};

TEST_F(TimeScaleTest, PauseAndUnpauseSequences) {
  // Each step: set the scale directly (when >= 0), or pause (1) / unpause (0).
  struct Step {
    float scale;   // -1: no direct change
    int paused;    // -1: leave the pause alone
    float expect;  // the time scale afterwards
  };
  struct Case {
    const char* what;
    float startScale;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"pause twice, unpause once", 1.0f, {{-1, 1, 0.0f}, {-1, 1, 0.0f}, {-1, 0, 1.0f}}},
      {"a scale set before the pause comes back", 1.0f, {{2.0f, -1, 2.0f}, {-1, 1, 0.0f}, {-1, 0, 2.0f}}},
      {"an unpause without a pause restores the first scale", 0.5f, {{1.5f, -1, 1.5f}, {-1, 0, 0.5f}}},
      {"paused by a direct 0, unpausing restores the last pause's scale",
       1.0f,
       {{3.0f, -1, 3.0f}, {-1, 1, 0.0f}, {-1, 0, 3.0f}, {0.0f, -1, 0.0f}, {-1, 1, 0.0f}, {-1, 0, 3.0f}}},
      {"a first use at scale 0 remembers 1", 0.0f, {{-1, 0, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.reset();
    engine = std::make_unique<Engine>();  // a new run: TimeHelper starts from its first use again
    Time::SetTimeScale(c.startScale);
    for (const Step& s : c.steps) {
      if (s.scale >= 0.0f) TimeHelper::SetTimeScale(s.scale);
      if (s.paused >= 0) TimeHelper::SetPaused(s.paused == 1);
      EXPECT_EQ(Time::timeScale(), s.expect);
      EXPECT_EQ(TimeHelper::Paused(), s.expect == 0.0f);
    }
  }
}

TEST_F(TimeScaleTest, TimeScalerTogglesAndSetsWithoutTouchingTheRememberedScale) {
  auto* scaler = GameObject::Create("Buttons")->AddComponent<TimeScaler>();
  EXPECT_FALSE(TimeHelper::Paused());  // the first use remembers 1
  scaler->SetTimeScale(2.0f);
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_EQ(TimeHelper::timeScaleBeforePause(), 1.0f);
  scaler->TogglePause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  scaler->TogglePause();
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(TimeScaleTest, PauseManagerPushesItsValueWhenEnabled) {
  TimeHelper::SetPaused(true);
  auto* pause = GameObject::Create("Pause")->AddComponent<PauseManager>();
  // Enabling pushes isPaused false: the remembered scale comes back.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  pause->Pause(true);
  EXPECT_TRUE(TimeHelper::Paused());
  pause->Pause(false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  pause->SetEnabled(false);
  pause->isPaused.SetValue(true);  // not bound while disabled
  EXPECT_EQ(Time::timeScale(), 1.0f);
}
