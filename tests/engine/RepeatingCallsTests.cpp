// Calls repeated on a fixed schedule of game time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/RepeatingCalls.h"
#include "support/EngineFixture.h"

namespace {
struct Counter : Component {
  int calls = 0;
};
}  // namespace

class RepeatingCallsTest : public EngineTest {
 protected:
  Counter* Make(const char* name, float delay, float rate) {
    auto* c = GameObject::Create(name)->AddComponent<Counter>();
    // The callback holds a bare pointer to the component. That works because the schedule belongs
    // to the component and ends with it.
    RepeatingCalls::Start(*c, delay, rate, [c] { ++c->calls; });
    return c;
  }
};

TEST_F(RepeatingCallsTest, AFrameLongRateRunsOnceEveryFrame) {
  // The rate is slightly longer than a frame, but the call due at 0 gives a head start. After 120
  // frames the lag is 120 * 0.000033, about 0.004 s, still less than a frame, so no frame goes
  // without a call.
  Counter* c = Make("Spinner", 0.0f, 0.0167f);
  for (int frame = 1; frame <= 120; ++frame) {
    Frame(1.0f / 60.0f);
    ASSERT_EQ(c->calls, frame) << "frame " << frame;
  }
}

TEST_F(RepeatingCallsTest, AFrameSpanningSeveralDueTimesRunsEachOfThem) {
  // 0.125 and 0.25 are exact in binary, so the call due right at the frame's end is counted
  // reliably.
  Counter* c = Make("Clock", 0.0f, 0.125f);
  Frame(0.25f);  // due at 0, 0.125 and 0.25
  EXPECT_EQ(c->calls, 3);
}

TEST_F(RepeatingCallsTest, TheDelayComesFirstAndTimeScaleZeroStopsTheSchedule) {
  Counter* c = Make("Clock", 0.5f, 0.25f);
  // 29 frames end at 0.483, before the delay. Two more reach 0.517, which avoids relying on a
  // rounded sum hitting 0.5 exactly.
  Frames(29, 1.0f / 60.0f);
  EXPECT_EQ(c->calls, 0);
  Frames(2, 1.0f / 60.0f);
  EXPECT_EQ(c->calls, 1);
  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_EQ(c->calls, 1);
}

TEST_F(RepeatingCallsTest, CancelEndsTheCallsOfOneComponentOnly) {
  Counter* a = Make("A", 0.0f, 0.1f);
  Counter* b = Make("B", 0.0f, 0.1f);
  // A second schedule on the same component. Adding 100 keeps the two apart: one call of each
  // gives 101, and Cancel must end both.
  RepeatingCalls::Start(*a, 0.0f, 0.2f, [a] { a->calls += 100; });
  Frame(0.05f);
  EXPECT_EQ(a->calls, 101);
  EXPECT_TRUE(RepeatingCalls::IsRunning(*a));
  RepeatingCalls::Cancel(*a);
  EXPECT_FALSE(RepeatingCalls::IsRunning(*a));
  Frames(3, 0.1f);
  EXPECT_EQ(a->calls, 101);
  // Due at 0, 0.1, 0.2 and 0.3 by the time 0.35.
  EXPECT_EQ(b->calls, 4);
}

TEST_F(RepeatingCallsTest, ADestroyedComponentsCallsEndAndARateOfZeroRunsOnce) {
  Counter* once = Make("Once", 0.0f, 0.0f);
  Counter* gone = Make("Gone", 0.0f, 0.1f);
  Frame(0.05f);
  EXPECT_EQ(once->calls, 1);
  Object::Destroy(gone->gameObject());
  Frames(5, 0.1f);
  EXPECT_EQ(once->calls, 1);
  // The single call has finished and the other schedule went with its object, so nothing is left
  // behind.
  EXPECT_EQ(RepeatingCalls::Of().count(), 0u);
}

TEST_F(RepeatingCallsTest, AFailingCallIsReportedAndTheScheduleGoesOn) {
  auto* c = GameObject::Create("Faulty")->AddComponent<Counter>();
  RepeatingCalls::Start(*c, 0.0f, 0.125f, [c] {
    ++c->calls;
    throw std::runtime_error("broken");
  });
  Frames(2, 0.0625f);  // due at 0 and 0.125
  // The first exception must not cancel the second call, and each is logged.
  EXPECT_EQ(c->calls, 2);
  EXPECT_EQ(log->Count(LogType::Exception), 2);
}
