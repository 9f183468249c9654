/*
 * Connects player input to the prevailing wind and shows the result on a weathervane.
 * WindController writes the direction into WindState, whose change event turns each enabled
 * WindAffectedView, so the controller never rotates the vane itself. Switching isActive moves the
 * camera between its states, and switching it off runs a routine that lets the vane finish turning
 * and dissolve before the camera is disabled.
 */
#include "disasters/wind/WindControl.h"

#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "screens/records/WindControlCamera.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TransformTweens.h"

namespace {
// A zero vector has no direction to look along, so calm wind gives the identity rotation.
Quaternion Facing(const Vector3& wind) {
  return wind.sqrMagnitude() > 0.0f ? Quaternion::LookRotation(wind, Vector3::up()) : Quaternion::identity();
}
}  // namespace

// ------------------------------------------------------------ wind-facing

void WindAffectedView::OnEnable() {
  // The rotation is set directly before subscribing, so the view does not tween from a stale
  // heading when it appears.
  WindState* wind = WindState::Find(windState);
  if (!wind) return;
  windDirection = wind->prevailingWind.Value();
  transform().SetRotation(Facing(windDirection));
  windToken_ = wind->prevailingWind.OnValueChanged.Add([this](const Vector3& v) { HandleWindChanged(v); });
}

void WindAffectedView::OnDisable() {
  // Uses the stored handle and not Find, so disabling does not trigger a scene lookup. If OnEnable
  // found no wind, nothing was subscribed.
  if (WindState* wind = windState.Get()) wind->prevailingWind.OnValueChanged.Remove(windToken_);
}

void WindAffectedView::HandleWindChanged(const Vector3& wind) {
  windDirection = wind;
  if (TweenTransform* t = tween.Get())
    t->TweenTo(Facing(wind));
  else
    transform().SetRotation(Facing(wind));
}

void WindAffectedView::DescribeType(Reflect::TypeBuilder<WindAffectedView>& t) {
  t.Base<Component>();
  t.Field("windState", &WindAffectedView::windState);
  t.Field("tween", &WindAffectedView::tween);
}

// ------------------------------------------------------------ weathervane

void WeathervaneViewModel::Start() {
  // Remembers the tween's normal duration, which the finish listener restores after a player's
  // quick turn.
  if (const TweenTransform* t = tween.Get()) defaultTweenDuration = t->duration;
}

void WeathervaneViewModel::OnEnable() {
  WindAffectedView::OnEnable();
  if (TweenTransform* t = tween.Get())
    finishedToken_ = t->OnFinished.Add([this] {
      // The duration is still 0 if Start has not recorded one, and the check keeps that 0 from
      // being written to the tween.
      if (TweenTransform* tw = tween.Get(); tw && defaultTweenDuration > 0.0f) tw->duration = defaultTweenDuration;
    });
}

void WeathervaneViewModel::OnDisable() {
  if (TweenTransform* t = tween.Get()) t->OnFinished.Remove(finishedToken_);
  WindAffectedView::OnDisable();
}

void WeathervaneViewModel::PrepareForMove() {
  if (TweenTransform* t = tween.Get()) t->duration = overrideTweenDuration;
}

// Returns how long the caller should wait for the particles; without a particle system that is 0
// and the dismissal goes on without a delay.
float WeathervaneViewModel::Dissolve() {
  ParticleSystemManager* p = particleSystem.Get();
  if (!p) return 0.0f;
  p->Emit(emitParticleCount);
  return p->RemainingLifetime();
}

void WeathervaneViewModel::DescribeType(Reflect::TypeBuilder<WeathervaneViewModel>& t) {
  t.Base<WindAffectedView>();
  t.Field("particleSystem", &WeathervaneViewModel::particleSystem);
  t.Field("overrideTweenDuration", &WeathervaneViewModel::overrideTweenDuration);
  t.Field("emitParticleCount", &WeathervaneViewModel::emitParticleCount);
}

// ------------------------------------------------------------- controller

IWindControlCamera* WindController::Camera() const { return DependencyLocator::Locate<IWindControlCamera>().Get(); }

void WindController::Start() {
  if (IWindControlCamera* c = Camera()) c->SetState(IWindControlCamera::State::Disabled);
}

void WindController::OnEnable() {
  activeToken_ = isActive.OnValueChanged.Add([this](bool v) { HandleActiveChanged(v); });
}

void WindController::OnDisable() { isActive.OnValueChanged.Remove(activeToken_); }

// Does nothing without both a camera and a vane, since the direction is measured from the vane's
// position. The Active state set here also tells DismissSequence that a turn may still be under
// way.
void WindController::Rotate(float viewportX, float viewportY) {
  IWindControlCamera* c = Camera();
  const WeathervaneViewModel* vane = weathervane.Get();
  if (!c || !vane) return;
  c->SetState(IWindControlCamera::State::Active);
  // The wind blows from the weathervane toward the pointed place.
  SetDirection(-c->GetDirection(viewportX, viewportY, vane->transform().position()));
}

void WindController::SetDirection(const Vector3& direction) {
  // Must come before SetValue: the change event makes the vane start its tween, which should
  // already have the short duration.
  if (WeathervaneViewModel* vane = weathervane.Get()) vane->PrepareForMove();
  if (WindState* wind = WindState::Find(windState))
    wind->prevailingWind.SetValue(direction.magnitude() > 0.00001f ? direction.normalized() : Vector3::zero());
}

void WindController::HandleActiveChanged(bool value) {
  // A dismissal still running would later disable the camera, even though the control had been
  // opened again.
  if (dismissal_.IsRunning()) StopRoutine(dismissal_);
  IWindControlCamera* c = Camera();
  if (value) {
    if (c) c->SetState(IWindControlCamera::State::Idle);
    return;
  }
  // The statistic rises once per closing of the control, not once per Rotate call. A camera that
  // is already Disabled has nothing to dismiss and is not counted.
  if (c && c->GetState() != IWindControlCamera::State::Disabled) {
    dismissal_ = StartRoutine(DismissSequence());
    Counter::Increment(Counter::Statistic::WindChanged);
  }
}

// Runs in a fixed order: wait for the vane's turn if the player steered, suspend the camera, let
// the vane dissolve, then disable the camera.
Routine WindController::DismissSequence() {
  IWindControlCamera* c = Camera();
  if (!c) co_return;
  if (c->GetState() == IWindControlCamera::State::Active)
    if (const WeathervaneViewModel* vane = weathervane.Get())
      if (const TweenTransform* t = vane->tween.Get())
        co_await WaitWhile([h = Handle<TweenTransform>(const_cast<TweenTransform*>(t))] {
          const TweenTransform* tw = h.Get();
          return tw && tw->state == TweenBase::State::Tweening;
        });
  c->SetState(IWindControlCamera::State::Suspended);
  const float wait = weathervane.Get() ? weathervane.Get()->Dissolve() : 0.0f;
  co_await WaitForSeconds(wait);
  c->SetState(IWindControlCamera::State::Disabled);
}

void WindController::DescribeType(Reflect::TypeBuilder<WindController>& t) {
  t.Base<Component>();
  t.Field("windState", &WindController::windState);
  t.Field("weathervane", &WindController::weathervane);
  t.Field("isActive", &WindController::isActive).serialized = false;
  t.Method("Rotate", &WindController::Rotate);
}

REGISTER_TYPE(WindAffectedView)
REGISTER_TYPE(WeathervaneViewModel)
REGISTER_TYPE(WindController)
