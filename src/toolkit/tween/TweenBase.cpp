/*
 * Drives a tween from Play to its finish event. Play turns duration and direction into a signed
 * rate, sets the state and takes a first step at once; after that Update takes one step per frame.
 * Each step moves `factor`, and Sample eases it and hands it to the subclass. A step that leaves
 * 0..1 ends the run or starts the next lap. `state` decides what a step does, and disabling the
 * component resets it.
 */
#include "toolkit/tween/TweenBase.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

namespace {
// Nesting of immediate steps across all tweens: instant tweens that replay
// each other from their finish events would otherwise recurse without end.
thread_local int immediateSteps = 0;

// Counts one level of nesting for a scope, so that each way out of Play lowers the counter again.
// A copy would lower it twice, hence no copying.
struct DepthGuard {
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  int& depth;
};
}  // namespace

AnimationCurve TweenBase::DefaultCurve() {
  return AnimationCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}});
}

float TweenBase::CurrentTime() const { return ignoreTimeScale ? Time::realtimeSinceStartup() : Time::time(); }

float TweenBase::FrameDelta() const { return ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime(); }

void TweenBase::Play(bool resetToBeginning, Direction direction) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // The rate stays finite because an infinite one times a frame delta of 0 would be NaN. A
  // duration of 2 in Reverse gives -0.5 per second.
  float rate = (duration == 0.0f || std::isnan(duration)) ? kMax : 1.0f / duration;
  if (std::isinf(rate)) rate = std::copysign(kMax, rate);  // a duration too small to invert
  amountPerDelta = rate * static_cast<float>(static_cast<int>(direction));
  if (resetToBeginning) {
    factor = amountPerDelta < 0.0f ? 1.0f : 0.0f;
    Sample(factor);
  }
  if (delay > 0.0f) {
    startTime = CurrentTime() + delay;
    state = State::Waiting;
  } else {
    state = State::Tweening;
  }
  SetEnabled(true);
  // At the limit the tween is already enabled with its state set, so Update takes the step left
  // out here.
  if (immediateSteps >= kMaxImmediateDepth || immediateDepth_ >= kMaxImmediateDepth) return;
  DepthGuard global(immediateSteps);
  DepthGuard own(immediateDepth_);
  FrameStep();
}

// With duration 2, a forward start from 0.25 has 1.5 seconds left.
void TweenBase::Play(float startFrom, Direction direction) {
  factor = Mathf::Clamp01(startFrom);
  Play(false, direction);
}

void TweenBase::ResetToBeginning() {
  factor = amountPerDelta < 0.0f ? 1.0f : 0.0f;
  Sample(factor);
}

void TweenBase::Start() {
  if (state == State::Waiting) Play(true, Direction::Forward);
}

void TweenBase::Update() { FrameStep(); }

void TweenBase::OnDisable() { state = State::Disabled; }

void TweenBase::FrameStep() {
  // A finished tween stays enabled until its next step, which switches it off here.
  if (state == State::Disabled) {
    SetEnabled(false);
    return;
  }
  if (state == State::Waiting) {
    if (CurrentTime() < startTime) return;
    state = State::Tweening;
  }
  if (state != State::Tweening) return;
  float step = FrameDelta() * amountPerDelta;
  // A looping step that would cross the whole range holds the tween still.
  if (loop && std::fabs(step) > 1.0f) step = 0.0f;
  factor += step;
  // Landing exactly on an end does not finish: with steps of 0.25 from 0, the fourth samples 1 and
  // the fifth finishes.
  if (factor >= 0.0f && factor <= 1.0f) {
    Sample(factor);
    return;
  }
  factor = Mathf::Clamp01(factor);
  Sample(factor);
  if (loop) {
    // This overwrites the authored delay, so later plays start without it too.
    if (clearDelayOnLoop) delay = 0.0f;
    Play(true, Direction::Forward);
  } else {
    // Set before the event, so that a handler calling Play is not overruled afterwards.
    state = State::Disabled;
  }
  OnFinished.Invoke();
}

namespace {
// Most tweens keep the default line; it maps t to itself, so its
// evaluation is skipped (the answer is the same, exactly).
bool IsDefaultLine(const AnimationCurve& c) {
  if (c.keys.size() != 2) return false;
  const Keyframe& a = c.keys[0];
  const Keyframe& b = c.keys[1];
  // The outer tangents are ignored, as they lie outside the one segment.
  return a.time == 0.0f && a.value == 0.0f && a.outTangent == 1.0f && b.time == 1.0f && b.value == 1.0f &&
         b.inTangent == 1.0f;
}
}  // namespace

void TweenBase::Sample(float t) {
  t = Mathf::Clamp01(t);
  if (!animationCurve.keys.empty() && !IsDefaultLine(animationCurve)) t = animationCurve.Evaluate(t);
  Tween(t);
}

void TweenBase::DescribeType(Reflect::TypeBuilder<TweenBase>& t) {
  t.Base<Component>();
  t.Field("animationCurve", &TweenBase::animationCurve);
  t.Field("ignoreTimeScale", &TweenBase::ignoreTimeScale);
  t.Field("delay", &TweenBase::delay);
  t.Field("duration", &TweenBase::duration);
  t.Field("loop", &TweenBase::loop);
  t.Field("clearDelayOnLoop", &TweenBase::clearDelayOnLoop);
  t.Field("state", &TweenBase::state);
  t.EventMember("OnFinished", &TweenBase::OnFinished);
  // Progress is not saved, but `state` is: one stored as Waiting makes Start play the tween.
  t.Field("factor", &TweenBase::factor).serialized = false;
  t.Field("startTime", &TweenBase::startTime).serialized = false;
  t.Field("amountPerDelta", &TweenBase::amountPerDelta).serialized = false;
  t.Method("Play", static_cast<void (TweenBase::*)(bool, Direction)>(&TweenBase::Play));
}

REGISTER_TYPE(TweenBase)
REGISTER_TYPE(ObservableTweenState)

REFLECT_INSTANTIATE(TweenBase)

REFLECT_INSTANTIATE(TweenBase::State)

REFLECT_INSTANTIATE(TweenBase::Direction)
