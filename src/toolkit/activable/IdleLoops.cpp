/*
 * Chains tween plays by listening for each finish and starting the next play from the handler. The
 * stored direction is the only memory between plays: a handler reads it to know which play has
 * just ended, then updates it before starting the next. Pauses between plays are made by writing
 * the tween's delay ahead of Play. Disabling a component drops its subscription, which breaks the
 * chain.
 */
#include "toolkit/activable/IdleLoops.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "toolkit/tween/UiTweens.h"

using TweenDirection = TweenBase::Direction;

// ---- TwoSidedTweenImageFill ---------------------------------------------------

void TwoSidedTweenImageFill::OnEnable() {
  if (TweenImageFill* t = tweenImageFill.Get()) finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

void TwoSidedTweenImageFill::OnDisable() { finished_.Unsubscribe(); }

void TwoSidedTweenImageFill::OnTweenFinished() {
  // Direction still names the play that has just ended. Setting it to Reverse before Play makes
  // the next finish take the branch that deactivates the target.
  if (direction == TweenDirection::Forward) {
    direction = TweenDirection::Reverse;
    // The origin is switched while the image is held full, so the emptying runs from the chosen
    // side.
    if (Image* i = image.Get()) i->fillOrigin = origin;
    if (TweenImageFill* t = tweenImageFill.Get()) {
      // The hold is the delay of the backward play: with holdTime 2 the tween waits 2 seconds
      // before it starts emptying. The tween keeps this delay afterwards.
      t->delay = holdTime;
      t->Play(false, TweenDirection::Reverse);
    }
    return;
  }
  if (!disableOnFinish) return;
  if (GameObject* g = targetToDisable.Get()) g->SetActive(false);
}

void TwoSidedTweenImageFill::DescribeType(Reflect::TypeBuilder<TwoSidedTweenImageFill>& t) {
  t.Base<Component>();
  t.Field("tweenImageFill", &TwoSidedTweenImageFill::tweenImageFill);
  t.Field("image", &TwoSidedTweenImageFill::image);
  t.Field("origin", &TwoSidedTweenImageFill::origin);
  t.Field("holdTime", &TwoSidedTweenImageFill::holdTime);
  t.Field("direction", &TwoSidedTweenImageFill::direction);
  t.Field("disableOnFinish", &TwoSidedTweenImageFill::disableOnFinish);
  t.Field("targetToDisable", &TwoSidedTweenImageFill::targetToDisable);
}

// ---- IdleImageFill -------------------------------------------------------------

void IdleImageFill::OnEnable() {
  if (TweenImageFill* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

// The tween itself is not stopped: a play under way may run on, but its finish starts no further
// one. OnEnable subscribes again without starting a play.
void IdleImageFill::OnDisable() { finished_.Unsubscribe(); }

void IdleImageFill::Start() { Play(playOnStart); }

void IdleImageFill::Play(bool value) {
  Image* i = image.Get();
  TweenImageFill* t = tween.Get();
  if (!value) {
    // The tween is disabled before the fill is cleared, so that it does not go on writing its own
    // value over the zero.
    if (t) t->SetEnabled(false);
    if (i) i->fillAmount = 0.0f;
    return;
  }
  // Direction and fill side are put back too, because an earlier loop may have stopped during its
  // backward half.
  direction = TweenDirection::Forward;
  if (i) {
    i->fillAmount = 0.0f;
    i->fillClockwise = true;
  }
  if (!t) return;
  // startDelay applies to this first play only; OnTweenFinished replaces it at each turn.
  t->delay = startDelay;
  t->Play(true, TweenDirection::Forward);
}

void IdleImageFill::OnTweenFinished() {
  // With the default delays, the first finish turns Forward into Reverse, makes the fill
  // counterclockwise and plays back after 0 seconds; the next turns it to Forward, clockwise
  // again, after 0.5 seconds.
  direction = TweenBase::Invert(direction);
  if (Image* i = image.Get()) i->fillClockwise = direction == TweenDirection::Forward;
  TweenImageFill* t = tween.Get();
  if (!t) return;
  t->delay = direction == TweenDirection::Forward ? forwardDelay : reverseDelay;
  // No reset here: each play carries on from the end the previous one reached.
  t->Play(false, direction);
}

void IdleImageFill::DescribeType(Reflect::TypeBuilder<IdleImageFill>& t) {
  t.Base<Component>();
  t.Field("image", &IdleImageFill::image);
  t.Field("tween", &IdleImageFill::tween);
  t.Field("startDelay", &IdleImageFill::startDelay);
  t.Field("forwardDelay", &IdleImageFill::forwardDelay);
  t.Field("reverseDelay", &IdleImageFill::reverseDelay);
  t.Field("playOnStart", &IdleImageFill::playOnStart);
  t.Field("direction", &IdleImageFill::direction);
  t.Method("Play", &IdleImageFill::Play);
}

// ---- IdleSlider ----------------------------------------------------------------

void IdleSlider::OnEnable() {
  if (TweenSliderValue* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

void IdleSlider::OnDisable() { finished_.Unsubscribe(); }

void IdleSlider::Start() {
  // The first play uses the tween's own delay and leaves the slider's direction as authored; both
  // are set from the first finish on.
  if (TweenSliderValue* t = tween.Get()) t->Play(true, direction);
}

void IdleSlider::OnTweenFinished() {
  direction = TweenBase::Invert(direction);
  // The slider's direction is changed between plays, together with the play direction, so the two
  // agree throughout the next play.
  if (Slider* s = slider.Get()) s->direction = SliderDirectionFor(direction);
  TweenSliderValue* t = tween.Get();
  if (!t) return;
  t->delay = direction == TweenDirection::Forward ? forwardDelay : reverseDelay;
  t->Play(false, direction);
}

void IdleSlider::DescribeType(Reflect::TypeBuilder<IdleSlider>& t) {
  t.Base<Component>();
  t.Field("slider", &IdleSlider::slider);
  t.Field("tween", &IdleSlider::tween);
  t.Field("direction", &IdleSlider::direction);
  t.Field("forwardDelay", &IdleSlider::forwardDelay);
  t.Field("reverseDelay", &IdleSlider::reverseDelay);
}

REGISTER_TYPE(TwoSidedTweenImageFill)
REGISTER_TYPE(IdleImageFill)
REGISTER_TYPE(IdleSlider)
