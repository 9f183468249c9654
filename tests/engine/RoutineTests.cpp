#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "support/EngineFixture.h"

namespace {

class Host : public Component {};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  Host* host = nullptr;
  std::vector<std::string> trace;
};

Routine Steps(std::vector<std::string>& trace) {
  trace.push_back("begin");
  co_await NextFrame();
  trace.push_back("frame");
  co_await WaitForEndOfFrame();
  trace.push_back("end of frame");
}

Routine WaitScaled(float seconds, bool& done) {
  co_await WaitForSeconds(seconds);
  done = true;
}

Routine WaitUnscaled(float seconds, bool& done) {
  co_await WaitForSecondsRealtime(seconds);
  done = true;
}

Routine Inner(std::vector<std::string>& trace) {
  trace.push_back("inner begin");
  co_await NextFrame();
  trace.push_back("inner end");
}

Routine Outer(std::vector<std::string>& trace) {
  trace.push_back("outer begin");
  co_await Inner(trace);
  trace.push_back("outer end");
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

}  // namespace

TEST_F(RoutineTest, StartingRunsSynchronouslyUpToTheFirstWait) {
  host->StartRoutine(Steps(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
  Frame();
  // The next-frame wait ends after Update; the end-of-frame wait in the same frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "frame", "end of frame"}));
}

TEST_F(RoutineTest, AWaitNeverEndsInTheFrameItBegan) {
  bool done = false;
  Frame();
  host->StartRoutine(WaitScaled(0.0f, done));
  EXPECT_FALSE(done);
  Frame();
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotUnscaledOnes) {
  bool scaled = false, unscaled = false;
  host->StartRoutine(WaitScaled(0.5f, scaled));
  host->StartRoutine(WaitUnscaled(0.5f, unscaled));
  Time::SetTimeScale(0.0f);
  engine->StepSeconds(1.0f);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
  Time::SetTimeScale(1.0f);
  engine->StepSeconds(0.4f);
  EXPECT_FALSE(scaled);
  engine->StepSeconds(0.15f);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEachFrame) {
  bool ready = false, done = false;
  host->StartRoutine([](bool& r, bool& d) -> Routine {
    co_await WaitUntil([&r] { return r; });
    d = true;
  }(ready, done));
  Frames(3);
  EXPECT_FALSE(done);
  ready = true;
  Frame();
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
  host->StartRoutine(Outer(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"outer begin", "inner begin"}));
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(RoutineTest, RoutinesStopByHandleAllAtOnceAndWithTheirComponent) {
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = host->StartRoutine(Forever(a));
  host->StartRoutine(Forever(b));
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(ha.IsRunning());
  host->StopRoutine(ha);
  EXPECT_FALSE(ha.IsRunning());
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  host->StopAllRoutines();
  Frames(2);
  EXPECT_EQ(b, 5);

  host->StartRoutine(Forever(c));
  host->SetEnabled(false);  // disabling ends them
  Frames(2);
  EXPECT_EQ(c, 1);
  host->SetEnabled(true);
  RoutineHandle hc = host->StartRoutine(Forever(c));
  Object::Destroy(host->gameObject());
  Frames(2);
  EXPECT_FALSE(hc.IsRunning());
  EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, AnInactiveComponentCannotStartARoutine) {
  host->gameObject()->SetActive(false);
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Forever(ticks));
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
  host->StartRoutine(Throws());
  Frame();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "boom"));
  EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopItselfThroughItsComponent) {
  int after = 0;
  host->StartRoutine([](Host& h, int& n) -> Routine {
    co_await NextFrame();
    h.StopAllRoutines();
    ++n;  // runs to the next wait, then the frame is freed
    co_await NextFrame();
    ++n;
  }(*host, after));
  Frames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, WaitingOnAnotherRoutineEndsWhenItEnds) {
  bool inner = false, outer = false;
  RoutineHandle h = host->StartRoutine(WaitScaled(0.1f, inner));
  host->StartRoutine([](RoutineHandle other, bool& d) -> Routine {
    co_await other;
    d = true;
  }(h, outer));
  engine->StepSeconds(0.05f);
  EXPECT_FALSE(outer);
  engine->StepSeconds(0.1f);
  EXPECT_TRUE(inner);
  EXPECT_TRUE(outer);
}
