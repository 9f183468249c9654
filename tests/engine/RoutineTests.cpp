/*
 * Exercises coroutine routines against a stepped engine: when waits end, how routines nest, stop
 * and fail, and what ends them with their object or component. The coroutines near the top report
 * through a trace, flag or counter owned by the test, which starts them on a component, steps
 * frames or seconds and compares what was written. They hold references to the test's locals, so
 * those must outlive the last step that can resume them. Expected counts follow one rule: a start
 * runs the body at once up to its first wait, so a per-frame counter stands at 1 before any frame
 * has passed.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "support/EngineFixture.h"

namespace {

class Host : public Component {};

Routine Forever(int& ticks);

// Starts one routine from each of the hooks that run as it wakes.
class Starter : public Component {
 public:
  int awake = 0, onEnable = 0, start = 0;
  // Set from IsValid, so a start that was refused can be told from one that was accepted but did
  // not tick.
  bool awakeStarted = false, onEnableStarted = false, startStarted = false;

 protected:
  void Awake() override { awakeStarted = StartRoutine(Forever(awake)).IsValid(); }
  void OnEnable() override { onEnableStarted = StartRoutine(Forever(onEnable)).IsValid(); }
  void Start() override { startStarted = StartRoutine(Forever(start)).IsValid(); }
};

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

// The count goes up before the wait, so it reads 1 right after the start and 1 + n once n frames
// have resumed it.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

Routine Throws() {
  // The wait makes the throw happen while a frame resumes the routine, not inside the call to
  // StartRoutine.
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
  // Scaled time gains 0 of the 0.5 s it needs, while real time gains 1.0 s and passes its 0.5 s.
  engine->StepSeconds(1.0f);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
  Time::SetTimeScale(1.0f);
  engine->StepSeconds(0.4f);
  EXPECT_FALSE(scaled);
  // Scaled time is now 0.4 + 0.15 = 0.55 s, past the 0.5 s asked for.
  engine->StepSeconds(0.15f);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEachFrame) {
  bool ready = false, done = false;
  // State comes in as parameters, not captures: parameters are kept in the coroutine frame, while
  // captures would live in the lambda object, which is gone when this statement ends.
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
  // One frame ends the inner wait and resumes the outer routine too; awaiting a nested routine
  // adds no frame of its own.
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
  // b ticked once at its start and in all four frames, so stopping ha left it alone.
  EXPECT_EQ(b, 5);
  host->StopAllRoutines();
  Frames(2);
  EXPECT_EQ(b, 5);

  host->StartRoutine(Forever(c));
  host->SetEnabled(false);  // a disabled component keeps its routines
  Frames(2);
  // One tick at the start plus two frames.
  EXPECT_EQ(c, 3);
  host->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(c, 4);
  host->StopAllRoutines();
  RoutineHandle hc = host->StartRoutine(Forever(c));
  Object::Destroy(host->gameObject());
  Frames(2);
  EXPECT_FALSE(hc.IsRunning());
  // The engine must drop the routine as well, not just report its handle as stopped.
  EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, AnInactiveComponentCannotStartARoutine) {
  host->gameObject()->SetActive(false);
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Forever(ticks));
  EXPECT_FALSE(h.IsValid());
  // Calling Forever makes the coroutine, but its body waits for StartRoutine to run it, so a
  // refused start leaves the counter at 0.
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
  // The first frame raises it to 1; the other two find nothing to resume.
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
  // The total is 0.15 s, past the inner wait of 0.1 s; the waiting routine must go on within this
  // same call.
  engine->StepSeconds(0.1f);
  EXPECT_TRUE(inner);
  EXPECT_TRUE(outer);
}

TEST_F(RoutineTest, RoutinesStartFromTheWakingHooksAndOnADisabledComponent) {
  auto* starter = GameObject::Create("Starter")->AddComponent<Starter>();
  Frame();
  EXPECT_TRUE(starter->awakeStarted);
  EXPECT_TRUE(starter->onEnableStarted);
  EXPECT_TRUE(starter->startStarted);
  // Awake and OnEnable started theirs before the frame, so they tick once at the start and once in
  // it. Start runs during the frame, and a wait never ends in the frame it began, so its count is
  // still 1.
  EXPECT_EQ(starter->awake, 2);
  EXPECT_EQ(starter->onEnable, 2);
  EXPECT_EQ(starter->start, 1);

  // A disabled component of an active object may start one, and it runs.
  host->SetEnabled(false);
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Forever(ticks));
  EXPECT_TRUE(h.IsValid());
  Frames(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// The ways a routine ends without being asked: its object stops being active
// in the hierarchy, or its component goes.
struct EndCase {
  const char* name;
  // A plain function pointer, so the lambdas given below must capture nothing.
  void (*end)(Host& host, GameObject& parent);
  bool disabledFirst;
};
// GoogleTest finds this overload by its argument type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, RoutinesEndWhenTheirObjectIsInactiveOrTheComponentGoes) {
  GameObject* parent = GameObject::Create("Parent");
  // The host hangs under a parent so that a case can act on the parent alone and reach the host
  // through the hierarchy.
  host->transform().SetParent(&parent->transform());
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Forever(ticks));
  if (GetParam().disabledFirst) host->SetEnabled(false);
  GetParam().end(*host, *parent);
  Frames(3);
  EXPECT_LE(ticks, 2);  // a destroy at the end of the frame may let it run once more
  const int seen = ticks;
  Frames(2);
  EXPECT_EQ(ticks, seen);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(engine->routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RoutineEndTest,
    ::testing::Values(
        EndCase{"ObjectDeactivated", [](Host& h, GameObject&) { h.gameObject()->SetActive(false); }, false},
        EndCase{"DisabledThenDeactivated", [](Host& h, GameObject&) { h.gameObject()->SetActive(false); }, true},
        EndCase{"ParentDeactivated", [](Host&, GameObject& p) { p.SetActive(false); }, true},
        EndCase{"MovedUnderAnInactiveParent",
                [](Host& h, GameObject&) {
                  GameObject* hidden = GameObject::Create("Hidden");
                  // Made inactive before the move, so it is the change of parent that takes the
                  // host out of the active hierarchy.
                  hidden->SetActive(false);
                  h.transform().SetParent(&hidden->transform());
                },
                false},
        EndCase{"ComponentDestroyed", [](Host& h, GameObject&) { Object::Destroy(&h); }, true},
        EndCase{"ObjectDestroyed", [](Host&, GameObject& p) { Object::Destroy(&p); }, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

namespace {
// Starts a routine on another component from its own OnDestroy.
class LastWish : public Component {
 public:
  Component* other = nullptr;
  int* ticks = nullptr;

 protected:
  void OnDestroy() override { other->StartRoutine(Forever(*ticks)); }
};
}  // namespace

TEST_F(RoutineTest, ARoutineStartedOnAComponentBeingTornDownEndsWithIt) {
  int ticks = 0;
  auto* wish = host->gameObject()->AddComponent<LastWish>();
  wish->other = host;  // torn down before the wish, which comes after it
  wish->ticks = &ticks;
  Object::Destroy(host->gameObject());
  Frames(3);
  // The start is accepted and runs to its first wait, which gives 1; the routine then ends with
  // its component and does not tick in the frames.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(engine->routines().Count(), 0u);
}
