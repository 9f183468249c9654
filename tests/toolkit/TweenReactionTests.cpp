// Reactions around tweens: the bound flag, the idle loops and the restless
// rotation.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "toolkit/TweenFixture.h"
#include "toolkit/activable/BindableTween.h"
#include "toolkit/activable/IdleLoops.h"
#include "toolkit/activable/TweenRandomizer.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/UiTweens.h"

namespace {

using TweenDirection = TweenBase::Direction;
using TweenState = TweenBase::State;

// Drives the components that react to a tween: one that ties it to an on/off value, two that
// refill an image, and one that picks new rotations. The objects are built inactive, their fields
// are assigned, and activation then starts the behaviour, so this order must be kept. Frames last
// 1/60 s, and a one-second play is given 61 of them so that rounding in the summed time cannot
// leave it just short of its end.
class TweenReactionTest : public TweenTest {
 protected:
  BindableTween* MakeBindable(ProbeTween* tween, bool disableOnFinish = false) {
    GameObject* g = GameObject::Create("Bound");
    g->SetActive(false);
    auto* b = g->AddComponent<BindableTween>();
    b->tween = tween;
    b->disableOnTweenFinish = disableOnFinish;
    g->SetActive(true);
    return b;
  }
};

TEST_F(TweenReactionTest, BindableTweenEnabledOffPlaysBackFromTheEnd) {
  // The probe runs from 0 to 10, so an "off" binding has to bring it to 0.
  ProbeTween* tween = MakeTween();
  MakeBindable(tween);
  EXPECT_EQ(tween->value, 10.0f);  // at once, from the end value
  EXPECT_EQ(tween->state, TweenState::Tweening);
  Frames(61);
  EXPECT_EQ(tween->value, 0.0f);
}

TEST_F(TweenReactionTest, BindableTweenWithDisableOnFinishPlaysItselfBack) {
  ProbeTween* tween = MakeTween();
  BindableTween* b = MakeBindable(tween, true);
  Frames(61);  // the reverse play of enabling ends; isOn stays off
  EXPECT_FALSE(b->isOn.Value());
  b->Set(true);
  EXPECT_LE(tween->value, 10.0f * kFrame + 1e-4f);  // from the start (and this frame's step)
  Frames(30);
  EXPECT_NEAR(tween->value, 5.0f, 0.3f);
  EXPECT_TRUE(b->isOn.Value());
  Frames(31);
  EXPECT_FALSE(b->isOn.Value());  // the finish turned it off
  EXPECT_EQ(tween->state, TweenState::Tweening);
  Frames(61);
  EXPECT_EQ(tween->value, 0.0f);
  // The finishes are the reverse play from enabling, the forward play from `Set(true)`, and the
  // way back after that finish turned the value off.
  EXPECT_EQ(tween->finished, 3);
  EXPECT_FALSE(b->isOn.Value());
  EXPECT_EQ(tween->state, TweenState::Disabled);
}

TEST_F(TweenReactionTest, IdleImageFillCyclesUntilStopped) {
  GameObject* g = GameObject::Create("Spinner");
  g->SetActive(false);
  auto* image = g->AddComponent<Image>();
  // A value other than 0, so that the check below shows the start really emptied the image.
  image->fillAmount = 0.7f;
  auto* tween = g->AddComponent<TweenImageFill>();
  tween->from = 0.0f;
  tween->to = 1.0f;
  auto* idle = g->AddComponent<IdleImageFill>();
  idle->image = image;
  idle->tween = tween;
  g->SetActive(true);
  Frame();  // start: emptied, waiting out the start delay
  EXPECT_EQ(image->fillAmount, 0.0f);
  EXPECT_TRUE(image->fillClockwise);
  EXPECT_EQ(tween->state, TweenState::Waiting);
  // 56 frames, or 0.93 s, are still inside the start delay. Six more pass one second, and 30 after
  // that fill about half.
  Frames(55);
  EXPECT_EQ(tween->state, TweenState::Waiting);
  EXPECT_EQ(image->fillAmount, 0.0f);
  Frames(6 + 30);
  EXPECT_NEAR(image->fillAmount, 0.5f, 0.05f);
  EXPECT_TRUE(image->fillClockwise);
  Frames(31);  // forward done: back at once, counter-clockwise
  EXPECT_FALSE(image->fillClockwise);
  EXPECT_EQ(tween->state, TweenState::Tweening);
  EXPECT_LT(image->fillAmount, 1.0f);
  int back = 0;
  // Counts the frames of the way back. The limit keeps a state that fails to change from looping
  // for ever.
  while (tween->state != TweenState::Waiting && back < 100) {
    Frame();
    ++back;
  }
  EXPECT_NEAR(back, 60, 2);  // back done: waits 0.5 s, clockwise again
  EXPECT_TRUE(image->fillClockwise);
  EXPECT_EQ(image->fillAmount, 0.0f);
  int waited = 0;
  while (tween->state == TweenState::Waiting && waited < 100) {
    Frame();
    ++waited;
  }
  EXPECT_NEAR(waited, 30, 1);
  EXPECT_GT(image->fillAmount, 0.0f);

  // Stopping empties the image in mid-fill and switches the tween off, so the 120 frames that
  // follow must change nothing.
  idle->Play(false);
  EXPECT_EQ(image->fillAmount, 0.0f);
  Frames(120);
  EXPECT_EQ(image->fillAmount, 0.0f);
  EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenReactionTest, TwoSidedFillHoldsThenPlaysBackOnceFromItsOrigin) {
  GameObject* g = GameObject::Create("Banner");
  GameObject* hidden = GameObject::Create("Hidden");
  g->SetActive(false);
  auto* image = g->AddComponent<Image>();
  auto* tween = g->AddComponent<TweenImageFill>();
  tween->from = 0.0f;
  tween->to = 1.0f;
  auto* twoSided = g->AddComponent<TwoSidedTweenImageFill>();
  twoSided->tweenImageFill = tween;
  twoSided->image = image;
  twoSided->origin = 1;
  twoSided->holdTime = 2.0f;
  twoSided->targetToDisable = hidden;
  g->SetActive(true);
  tween->Play();
  Frames(61);
  EXPECT_EQ(image->fillAmount, 1.0f);
  EXPECT_EQ(image->fillOrigin, 1);
  // 115 frames are 1.92 s of the 2 s hold. The next 10 pass its end and 61 more play the fill back
  // to 0, after which the target is deactivated.
  Frames(115);
  EXPECT_EQ(image->fillAmount, 1.0f);  // holding
  Frames(10 + 61);
  EXPECT_EQ(image->fillAmount, 0.0f);
  EXPECT_FALSE(hidden->activeSelf());

  hidden->SetActive(true);
  // Without a delay, the one-second run fits into the 61 frames below.
  tween->delay = 0.0f;
  tween->Play();  // never forward again: the second end deactivates at once
  Frames(61);
  EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(TweenReactionTest, RandomizerEndsForGoodOnceDisabled) {
  Random::InitState(7);
  GameObject* g = GameObject::Create("Fan");
  g->SetActive(false);
  auto* tween = g->AddComponent<TweenTransform>();
  tween->property = TweenTransform::Property::Rotation;
  tween->duration = 0.25f;
  auto* randomizer = g->AddComponent<TweenRandomizer>();
  randomizer->tweenTransform = tween;
  // Equal bounds fix the length of a cycle at 1 s, so frame 61 falls into the second cycle
  // whatever the random angles are.
  randomizer->durationRange = Range(1.0f, 1.0f);
  randomizer->angleRange = Range(10.0f, 20.0f);
  randomizer->angleAxis = Vector3(0, 1, 0);
  g->SetActive(true);
  Frame();
  EXPECT_EQ(tween->state, TweenState::Tweening);
  EXPECT_EQ(tween->from, Vector3());
  EXPECT_GE(tween->to.y, 10.0f);
  EXPECT_LE(tween->to.y, 20.0f);
  Vector3 first = tween->to;
  Frames(61);  // the next cycle starts from where the last one ended
  // Compared with a tolerance, as the angle is not expected to come back bit for bit.
  EXPECT_NEAR(tween->from.y, first.y, 0.01f);
  EXPECT_EQ(tween->state, TweenState::Tweening);
  Vector3 last = tween->to;
  randomizer->SetEnabled(false);
  // The cycle's wait runs out while the component is off, which ends the routine. Enabling does
  // not start a new one, so `to` keeps its last value.
  Frames(70);  // past the end of the wait
  randomizer->SetEnabled(true);
  Frames(200);
  EXPECT_EQ(tween->to, last);  // no new cycle, also after enabling again
}

}  // namespace
