/*
 * Steers a missile toward a meteor in physics steps and ends it by explosion or dismissal.
 * FixedUpdate keeps or replaces the target, then Aim turns its position into a rotation whose up
 * axis is the direction of flight. Both endings pass through End, which sets `gone_`, so later
 * steps, contacts and calls do nothing. A second component explodes the missiles it finds after a
 * delay.
 */
#include "disasters/defenses/Missile.h"

#include <cmath>

#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"

Quaternion Missile::Aim(const Vector3& toTarget, float rise) {
  const float horizontal = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
  Quaternion aim;
  // The limit is relative to distance: 100 units away, a sideways offset of 0.001 or less counts
  // as vertical. A target at the missile's own position gives straight up.
  if (horizontal <= 1e-5f * toTarget.magnitude() || toTarget.sqrMagnitude() < 1e-12f)
    aim = toTarget.y >= 0.0f ? Quaternion::identity() : Quaternion::Euler(180.0f, 0.0f, 0.0f);
  else
    aim = Quaternion::LookRotation(toTarget, Vector3::up()) * Quaternion::Euler(90.0f, 0.0f, 0.0f);
  return Quaternion::Lerp(aim, Quaternion::identity(), rise);
}

void Missile::Awake() {
  RigidbodyBehaviour::Awake();
  // Managers assigned beforehand are kept; only empty handles are looked up.
  if (!disasterManager.Get()) disasterManager = DependencyLocator::Locate<DisasterManager>().Get();
  if (!effectManager.Get()) effectManager = DependencyLocator::Locate<EffectManager>().Get();
}

void Missile::Start() {
  verticalTravelElapsed = verticalTravelTime;
  if (ParticleSystemManager* trail = particleSystemManager.Get()) trail->Initiate();
}

void Missile::FixedUpdate() {
  if (gone_) return;
  const float dt = Time::fixedDeltaTime();
  Disaster* meteor = target.Get();
  // A meteor can still exist but no longer be live, which the handle alone does not show.
  if (meteor && !meteor->IsLive()) meteor = nullptr;
  if (!meteor) {
    Vector3 direction;
    if (DisasterManager* m = disasterManager.Get())
      meteor = m->GetClosest(DisasterType::Meteor, transform().position(), direction);
    target = meteor;
    if (!meteor) {
      // The time without a target adds up over the whole flight; finding a new meteor does not
      // reset it.
      timeout -= dt;
      if (timeout < 0.0f) Explode();
    }
    // A newly found meteor is steered at from the next step on.
    return;
  }
  if (verticalTravelElapsed > 0.0f) verticalTravelElapsed -= dt;
  // Falls from 1 to 0: with 0.1 s left of 0.25 the rise is 0.4. A travel time of zero skips the
  // climb and the division.
  const float rise = verticalTravelTime > 0.0f ? Mathf::Max(0.0f, verticalTravelElapsed) / verticalTravelTime : 0.0f;
  const Quaternion rotation = Aim(meteor->transform().position() - transform().position(), rise);
  if (Rigidbody* body = rigidbody.Get()) {
    body->SetRotation(rotation);
    body->SetVelocity(rotation * Vector3::up() * speed);
  } else {
    transform().SetRotation(rotation);
    // Without a rigidbody the missile is moved by hand: at speed 25 and a step of 0.02 s, by 0.5
    // units.
    transform().SetPosition(transform().position() + rotation * Vector3::up() * (speed * dt));
  }
}

void Missile::OnCollisionEnter(const Collision& collision) {
  if (const GameObject* home = launcher.Get(); home && collision.gameObject)
    for (const Transform* t = &collision.gameObject->transform(); t; t = t->parent())
      if (t->gameObject() == home) return;
  Explode(collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position());
}

void Missile::Explode() { Explode(transform().position()); }

void Missile::Explode(const Vector3& point) {
  if (gone_) return;
  if (EffectManager* effects = effectManager.Get())
    if (GameObject* burst = effects->RequestEffect(EffectType::MidairExplosion, point, Random::rotation()))
      burst->SetActive(true);
  End();
}

void Missile::Dismiss() {
  if (gone_) return;
  End();
}

void Missile::End() {
  // Set first, so that nothing called during the cleanup can end the missile a second time.
  gone_ = true;
  if (ParticleSystemManager* trail = particleSystemManager.Get()) trail->Dismiss();
  Object::Destroy(gameObject());
}

// The target, the launcher and the managers are set in code and so are not registered.
void Missile::DescribeType(Reflect::TypeBuilder<Missile>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("particleSystemManager", &Missile::particleSystemManager);
  t.Field("speed", &Missile::speed);
  t.Field("verticalTravelTime", &Missile::verticalTravelTime);
  t.Field("timeout", &Missile::timeout);
}

void ClearMissilesOnDelay::Start() { StartRoutine(ClearSequence()); }

Routine ClearMissilesOnDelay::ClearSequence() {
  co_await WaitForSeconds(delay);
  // The search runs after the delay, so missiles launched during it are included; those already
  // ending ignore the call.
  for (Missile* m : FindObjectsOfType<Missile>()) m->Explode();
}

void ClearMissilesOnDelay::DescribeType(Reflect::TypeBuilder<ClearMissilesOnDelay>& t) {
  t.Base<Component>();
  t.Field("delay", &ClearMissilesOnDelay::delay);
}

REGISTER_TYPE(Missile)
REGISTER_TYPE(ClearMissilesOnDelay)
