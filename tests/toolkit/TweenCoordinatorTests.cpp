// Playing tweens together and counting their finishes.
#include <gtest/gtest.h>

#include "toolkit/TweenFixture.h"
#include "toolkit/tween/TweenCoordinator.h"

// Plays several probe tweens through one `TweenCoordinator` and compares its count of running
// tweens with the finish events it raises. `Make` fills the list first and then switches the
// coordinator off and on, since enabling is when it subscribes to the tweens. A finishing tween
// lowers `activeTweenCount`, and the coordinator's own event comes when the count arrives at zero.
// The fixture counts those events in `finished`, while a probe counts its own.
class CoordinatorTest : public TweenTest {
 protected:
  // A coordinator over tweens of the given durations, started.
  TweenCoordinator* Make(std::initializer_list<float> durations) {
    GameObject* g = GameObject::Create("Coordinator");
    auto* c = g->AddComponent<TweenCoordinator>();
    for (float d : durations) {
      ProbeTween* t = MakeTween(d, "Tween" + std::to_string(tweens.size()));
      tweens.push_back(t);
      c->tweens.push_back(t);
    }
    c->SetEnabled(false);  // subscribes afresh with the list filled
    c->SetEnabled(true);
    c->OnFinished.Add([this] { ++finished; });
    Frame();
    return c;
  }
  std::vector<ProbeTween*> tweens;
  int finished = 0;
};

TEST_F(CoordinatorTest, OneFinishWhenTheLongestTweenEndsAndAWarningAboutDurations) {
  TweenCoordinator* c = Make({1.0f, 2.0f});
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Tween 1 has a duration 2 that differs from first tween 1"));
  EXPECT_EQ(c->Duration(), 2.0f);
  c->Play();
  EXPECT_EQ(c->activeTweenCount, 2);
  // 65 frames are 1.08 s: the first tween is done and the second is not.
  Frames(65);
  EXPECT_EQ(tweens[0]->finished, 1);
  EXPECT_EQ(finished, 0);
  Frames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(c->activeTweenCount, 0);
}

TEST_F(CoordinatorTest, ResetToTheEndOnAnIdleCoordinatorGoesNegativeWithoutAnEvent) {
  TweenCoordinator* c = Make({1.0f, 2.0f});
  c->Reset(true);
  EXPECT_EQ(tweens[0]->value, 10.0f);
  EXPECT_EQ(tweens[1]->value, 10.0f);
  EXPECT_EQ(tweens[1]->duration, 2.0f);  // restored after the jump
  // Both jumps finish a tween that was not counted up, so the count goes 0, -1, -2. It does not
  // arrive at zero from above, hence no event.
  EXPECT_EQ(c->activeTweenCount, -2);
  EXPECT_EQ(finished, 0);
  c->Reset(false);
  EXPECT_EQ(tweens[0]->value, 0.0f);
  EXPECT_EQ(c->activeTweenCount, -4);
  EXPECT_EQ(finished, 0);
}

TEST_F(CoordinatorTest, ResetDuringAPlayFinishesItAndStopKeepsTheCount) {
  TweenCoordinator* c = Make({1.0f, 1.0f});
  c->Play();
  Frames(10);
  c->Reset(true);
  // Here the count stood at 2, so the same two jumps bring it to zero and raise the event.
  EXPECT_EQ(finished, 1);
  c->Play();
  Frames(10);
  c->Stop();
  EXPECT_EQ(c->activeTweenCount, 2);
  Frames(120);
  EXPECT_EQ(finished, 1);
  // Play sets the count anew. Adding to the 2 left by the stop would give 4, and two finishes
  // would not reach zero.
  c->Play();
  Frames(65);
  EXPECT_EQ(finished, 2);
}

TEST_F(CoordinatorTest, TweensFinishingInsidePlayAreCountedAndOnlyWhileEnabled) {
  TweenCoordinator* c = Make({0.0f, 0.0f});
  // The count must be 2 before the first tween plays; counting up one by one would reach zero
  // twice and raise two events.
  c->Play();  // both finish inside their own Play
  EXPECT_EQ(finished, 1);
  c->SetEnabled(false);
  c->Play();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(c->activeTweenCount, 2);  // nobody counted them down
}

TEST_F(CoordinatorTest, AnEmptyCoordinatorNeverFinishesAndPlaysOnStartWhenAsked) {
  // With no tweens there is no finish to bring the count to zero, so no event comes.
  TweenCoordinator* empty = Make({});
  empty->Play();
  Frames(5);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(empty->Duration(), 0.0f);

  auto* auto_ = GameObject::Create("Auto")->AddComponent<TweenCoordinator>();
  ProbeTween* t = MakeTween(1.0f, "Auto tween");
  auto_->tweens.push_back(t);
  auto_->playOnStart = true;
  auto_->SetEnabled(false);
  auto_->SetEnabled(true);
  Frames(30);
  EXPECT_GT(t->value, 4.0f);
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "differs"));
}

TEST_F(CoordinatorTest, ResetLeavesALoopingTweenWhereItIsAndADelayedOneJumpsWhenItsWaitEnds) {
  TweenCoordinator* c = Make({1.0f, 1.0f});
  tweens[0]->loop = true;
  tweens[1]->delay = 0.5f;
  tweens[0]->Play();
  Frames(15);
  float held = tweens[0]->value;
  c->Reset(true);
  EXPECT_EQ(tweens[0]->value, held);   // its one step would cross the range: a loop holds still
  EXPECT_EQ(tweens[1]->value, -1.0f);  // waiting out its delay, unsampled
  Frames(40);
  EXPECT_EQ(tweens[0]->value, held);
  // The wait ends after 30 frames. At the normal speed the remaining 10 would give only about 1.7,
  // so reaching 10 shows the jump.
  EXPECT_EQ(tweens[1]->value, 10.0f);
  EXPECT_EQ(tweens[0]->finished, 0);
}
