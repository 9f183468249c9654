// The tween engine: timing, states, loops and the edge cases of Play.
#include <gtest/gtest.h>

#include "toolkit/TweenFixture.h"

using TweenState = TweenBase::State;
using TweenDirection = TweenBase::Direction;

// Checks the tween engine by stepping frames of `kFrame` seconds and reading what a `ProbeTween`
// from 0 to 10 has written. A play turns elapsed time into a factor from 0 to 1, passes it through
// the curve and writes the value; leaving the range counts as a finish. Play also takes a step of
// its own with the current frame's delta. The fixture's first frame has no delta, so tests that
// want that step to move something run another `Frame` first. The default curve must return its
// input exactly, which lets end values be compared without a tolerance.
TEST_F(TweenTest, TheDefaultCurveIsTheExactStraightLine) {
  AnimationCurve curve = TweenBase::DefaultCurve();
  for (int i = 0; i <= 1000; ++i) {
    float t = static_cast<float>(i) / 1000.0f;
    ASSERT_EQ(curve.Evaluate(t), t) << t;
  }
}

TEST_F(TweenTest, ByDefaultItRunsOnRealTimeAlsoAtTimeScaleZero) {
  Time::SetTimeScale(0.0f);
  ProbeTween* t = MakeTween();
  t->Play();
  EXPECT_EQ(t->value, 0.0f);  // the start value at once
  EXPECT_EQ(t->state, TweenState::Tweening);
  Frames(30);
  EXPECT_NEAR(t->value, 5.0f, 1e-3f);
  Frames(31);
  EXPECT_EQ(t->value, 10.0f);
  EXPECT_EQ(t->finished, 1);
  EXPECT_EQ(t->state, TweenState::Disabled);
  // The state changes with the finish, while the component's enabled flag is checked one frame
  // later.
  Frame();
  EXPECT_FALSE(t->enabled());  // it switched itself off
  Frames(10);
  EXPECT_EQ(t->finished, 1);
}

TEST_F(TweenTest, ReverseRunsFromTheEndValueAndBackFromTheMiddleWithoutAJump) {
  ProbeTween* t = MakeTween();
  t->Play(true, TweenDirection::Reverse);
  EXPECT_EQ(t->value, 10.0f);
  Frames(61);
  EXPECT_EQ(t->value, 0.0f);
  EXPECT_EQ(t->finished, 1);

  t->Play();
  Frames(30);
  float before = t->value;
  // With `false` the play goes on from the current factor, so it turns round near 5 instead of
  // jumping to 10.
  t->Play(false, TweenDirection::Reverse);
  EXPECT_LE(std::fabs(t->value - before), 10.0f * kFrame + 1e-4f);  // at most this frame's own step
  EXPECT_LT(t->value, before);
  // About 30 frames lead back from the middle; two more cover the step and rounding.
  Frames(32);
  EXPECT_EQ(t->value, 0.0f);
  EXPECT_EQ(t->finished, 2);
}

TEST_F(TweenTest, ResettingShowsTheBeginningOfTheLastDirectionWithoutPlaying) {
  ProbeTween* t = MakeTween();
  t->Play();
  Frames(30);
  t->ResetToBeginning();
  EXPECT_EQ(t->value, 0.0f);
  t->Play(true, TweenDirection::Reverse);
  Frames(30);
  t->SetEnabled(false);
  // The last direction was reverse, whose beginning is the end value. The reset works on a
  // disabled tween and does not start it.
  t->ResetToBeginning();
  EXPECT_EQ(t->value, 10.0f);
  EXPECT_EQ(t->state, TweenBase::State::Disabled);
  Frames(5);
  EXPECT_EQ(t->value, 10.0f);
  EXPECT_EQ(t->finished, 0);
}

TEST_F(TweenTest, ADelayShowsTheStartValueAndMovesOnTheFrameItEnds) {
  ProbeTween* t = MakeTween();
  t->delay = 2.0f;
  t->Play();
  EXPECT_EQ(t->value, 0.0f);
  EXPECT_EQ(t->state, TweenState::Waiting);
  int frames = 0;
  while (t->state == TweenState::Waiting && frames < 200) {
    Frame();
    ++frames;
    if (t->state == TweenState::Waiting) {
      ASSERT_EQ(t->value, 0.0f);
    }
  }
  // The tolerance is two frames, because the wait can end only on a frame boundary.
  EXPECT_NEAR(static_cast<float>(frames) * kFrame, 2.0f, 2.0f * kFrame);
  // The first movement uses that frame's whole delta.
  EXPECT_NEAR(t->value, 10.0f * kFrame, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationJumpsInPlayOrOnTheFirstFrameWithTime) {
  struct Case {
    bool scaled;
    const char* what;
  };
  for (Case c : {Case{false, "real time"}, Case{true, "scaled time at scale 0"}}) {
    Time::SetTimeScale(c.scaled ? 0.0f : 1.0f);
    // Gives Play a frame whose delta is above zero in real time. At scale 0 the scaled delta is
    // still zero.
    Frame();
    ProbeTween* t = MakeTween(0.0f, c.what);
    t->ignoreTimeScale = !c.scaled;
    t->Play();
    if (!c.scaled) {
      EXPECT_EQ(t->value, 10.0f) << c.what;
      EXPECT_EQ(t->finished, 1) << c.what;
      EXPECT_EQ(t->state, TweenState::Disabled) << c.what;
      continue;
    }
    EXPECT_EQ(t->value, 0.0f);
    Frames(5);
    // A zero duration still needs some time to pass before it leaves the start value.
    EXPECT_EQ(t->finished, 0) << "no time, no jump";
    Time::SetTimeScale(1.0f);
    Frame();
    EXPECT_EQ(t->value, 10.0f);
    EXPECT_EQ(t->finished, 1);
  }
}

TEST_F(TweenTest, PlayFromAStartClampsItAndWithoutSampling) {
  Frame();
  ProbeTween* t = MakeTween();
  // The start is clamped from 1.5 to 1, so Play's own step goes past the end and finishes.
  t->Play(1.5f);
  EXPECT_EQ(t->factor, 1.0f);
  EXPECT_EQ(t->finished, 1);  // the next step left the range at once
  EXPECT_EQ(t->value, 10.0f);

  ProbeTween* u = MakeTween(1.0f, "Halfway");
  u->Play(0.5f);
  // Play's own step is added to the given start: 0.5 + 1/60 is about 0.517.
  EXPECT_NEAR(u->factor, 0.5f + kFrame, 1e-5f);
}

TEST_F(TweenTest, LoopsWaitTheirDelayOnceOrEveryPass) {
  for (bool clear : {true, false}) {
    ProbeTween* t = MakeTween(1.0f, clear ? "Cleared" : "Kept");
    t->loop = true;
    t->delay = 1.0f;
    t->clearDelayOnLoop = clear;
    TweenState afterFinish = TweenState::Disabled;
    t->OnFinished.Add([&] { afterFinish = t->state; });
    t->Play();
    Frames(30);
    EXPECT_EQ(t->state, TweenState::Waiting);
    Frames(100);  // 2.17 s: waited, and one pass done
    EXPECT_EQ(t->finished, 1);
    // OnFinished comes after the restart.
    EXPECT_EQ(afterFinish, clear ? TweenState::Tweening : TweenState::Waiting);
    EXPECT_EQ(t->delay, clear ? 0.0f : 1.0f);
    Frames(120);  // 4.17 s
    // With the delay cleared, passes end at 2, 3 and 4 s, which makes three. With it kept, they
    // end at 2 and 4 s.
    EXPECT_EQ(t->finished, clear ? 3 : 2);
  }
}

TEST_F(TweenTest, AReverseLoopRunsDownOnceThenLoopsForward) {
  ProbeTween* t = MakeTween();
  t->loop = true;
  t->Play(true, TweenDirection::Reverse);
  EXPECT_EQ(t->value, 10.0f);
  Frames(61);
  EXPECT_EQ(t->finished, 1);
  // The sign carries the direction, so a positive amount shows that the loop has turned to
  // forward.
  EXPECT_GT(t->amountPerDelta, 0.0f);
  float start = t->value;
  Frames(30);
  EXPECT_GT(t->value, start);
}

// With zero duration one step spans the whole range. A loop does not take such a step, so it stays
// at its start value, still tweening and without a finish.
TEST_F(TweenTest, ALoopWhoseStepCrossesTheRangeHoldsStill) {
  ProbeTween* t = MakeTween(0.0f);
  t->loop = true;
  Frame();
  t->Play();
  Frames(60);
  EXPECT_EQ(t->value, 0.0f);
  EXPECT_EQ(t->finished, 0);
  EXPECT_EQ(t->state, TweenState::Tweening);
}

TEST_F(TweenTest, DisablingStopsWithoutFinishingAndEnablingDoesNotResume) {
  ProbeTween* t = MakeTween();
  t->Play();
  Frames(20);
  float held = t->value;
  // Deactivating the object disables the tween as well. Its state is lost, so activation has
  // nothing to resume.
  t->gameObject()->SetActive(false);
  EXPECT_EQ(t->state, TweenState::Disabled);
  t->gameObject()->SetActive(true);
  Frames(60);
  EXPECT_EQ(t->value, held);
  EXPECT_EQ(t->finished, 0);
  EXPECT_FALSE(t->enabled());
}

TEST_F(TweenTest, OnlyPlayStartsItButOneAuthoredAsWaitingPlaysAtStart) {
  ProbeTween* idle = MakeTween(1.0f, "Idle");
  ProbeTween* waiting = MakeTween(1.0f, "Waiting");
  waiting->state = TweenState::Waiting;
  Frames(30);
  // The probe's initial -1 is still there, so no value has been written.
  EXPECT_EQ(idle->value, -1.0f);
  EXPECT_FALSE(idle->enabled());
  EXPECT_NEAR(waiting->value, 5.0f, 0.2f);
}

TEST_F(TweenTest, NegativeDurationsRunBackwards) {
  ProbeTween* t = MakeTween(-1.0f);
  t->Play();
  // A negative duration reverses the sign of the step, so a forward play begins at the end value
  // and runs down to 0 within a second.
  EXPECT_EQ(t->value, 10.0f);
  Frames(61);
  EXPECT_EQ(t->value, 0.0f);
  EXPECT_EQ(t->finished, 1);
}

TEST_F(TweenTest, AnInstantTweenReplayedFromItsOwnFinishDoesNotRecurseWithoutEnd) {
  Frame();
  ProbeTween* t = MakeTween(0.0f);
  // The handler plays again from inside the finish, and a zero duration finishes at once, so the
  // calls nest. `kMaxImmediateDepth` cuts the nesting off within one Play, and later frames carry
  // on.
  t->OnFinished.Add([t] { t->Play(); });
  t->Play();
  EXPECT_EQ(t->finished, TweenBase::kMaxImmediateDepth);
  int afterPlay = t->finished;
  Frame();
  EXPECT_GT(t->finished, afterPlay);  // it goes on, a bounded chain per frame
  EXPECT_LE(t->finished, afterPlay + TweenBase::kMaxImmediateDepth + 1);
}

TEST_F(TweenTest, ACurveEasesAndTheFloatTweenClampsAnOvershoot) {
  ProbeTween* t = MakeTween();
  // The middle key reaches 1.5 at half time, which would give 15 on the range from 0 to 10.
  t->animationCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  t->Play();
  Frames(30);
  EXPECT_EQ(t->value, 10.0f);      // 1.5 stops at the end value
  t->animationCurve.keys.clear();  // no curve: no easing
  t->Play();                       // its own step moves one frame
  Frames(15);
  // 16 frames: the one Play takes itself and the 15 run here.
  EXPECT_NEAR(t->value, 10.0f * 16.0f / 60.0f, 1e-3f);
}

TEST_F(TweenTest, TypedTweenSetsItsValuesThenPlays) {
  ProbeTween* t = MakeTween();
  // Sets `from` to 4 and `to` to 8 before it plays, so the new start value shows at once.
  t->Tween(4.0f, 8.0f);
  EXPECT_EQ(t->value, 4.0f);
  Frames(61);
  EXPECT_EQ(t->value, 8.0f);
  EXPECT_EQ(TweenBase::Invert(TweenDirection::Forward), TweenDirection::Reverse);
  EXPECT_EQ(TweenBase::Invert(TweenDirection::Reverse), TweenDirection::Forward);
}
