/*
 * Flies a firefighting plane to the centre of the burning tiles and sprays while it is near. A
 * routine picks the target at intervals and switches the spray, while FixedUpdate steers toward
 * that target on each physics step. The spray's particle hits put out the tiles they touch. Heavy
 * damage or a collision turns the plane into a falling body, which ends in an explosion or below a
 * set height. Both ways out, as well as leaving the stage when nothing burns, go through Cleanup,
 * which reports to the fire response once.
 */
#include "disasters/defenses/Airplane.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/FireResponseManager.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TransformTweens.h"
#include "world/buildings/ExplosionManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Drops the height, so that distance and heading are compared on the ground plane.
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }
constexpr int BorderLayer = 19;
constexpr int VehiclesAirLayer = 23;
}  // namespace

// ------------------------------------------------------------------ Airtanker

bool Airtanker::IsSpraying() const {
  const ParticleSystemManager* spray = particleSystemManager.Get();
  return spray && spray->IsEmitting();
}

void Airtanker::SetIsSpraying(bool value) {
  if (ParticleSystemManager* spray = particleSystemManager.Get()) spray->SetIsEmitting(value);
}

void Airtanker::Start() {
  collisionEvents.clear();
  collidedTiles.clear();
  if (ParticleSystemManager* spray = particleSystemManager.Get()) {
    spray->Initiate();
    spray->SetIsEmitting(false);
  }
}

// Many drops can land on the same tile in one message. Gathering the tiles in a set first puts
// each of them out once per message, however many drops hit it.
void Airtanker::OnParticleCollision(GameObject& other) {
  ParticleSystem* spray = particleSystem.Get();
  City::WorldBehaviour* w = world.Get();
  if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
  DisasterManager* d = disasterManager.Get();
  if (!d) d = DependencyLocator::Locate<DisasterManager>().Get();
  if (!spray || !w || !d) return;
  collidedTiles.clear();
  spray->GetCollisionEvents(&other, collisionEvents);
  for (const ParticleCollisionEvent& e : collisionEvents)
    collidedTiles.insert(w->GetTileFromWorldPosition(e.intersection));
  for (City::MapTile tile : collidedTiles) d->ExtinguishFire(tile, true);
}

void Airtanker::Dismiss(Transform& parent) {
  // From here on, drops still in the air no longer reach OnParticleCollision and so put out
  // nothing.
  if (ParticleSystem* spray = particleSystem.Get()) spray->collision.sendCollisionMessages = false;
  if (ParticleSystemManager* part = particleSystemManager.Get()) {
    part->transform().SetParent(&parent, true);
    part->Dismiss();
  }
}

void Airtanker::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!particleSystemManager.Get()) Log::Error("{0}: Airtanker.particleSystemManager: no spray", where);
  if (!particleSystem.Get())
    Log::Error("{0}: Airtanker.particleSystem: no spray particles", where);
  else if (!particleSystem->collision.enabled || !particleSystem->collision.sendCollisionMessages)
    Log::Error("{0}: Airtanker.particleSystem: the spray sends no collision messages", where);
}

void Airtanker::DescribeType(Reflect::TypeBuilder<Airtanker>& t) {
  t.Base<Component>();
  t.Field("world", &Airtanker::world);
  t.Field("disasterManager", &Airtanker::disasterManager);
  t.Field("particleSystemManager", &Airtanker::particleSystemManager);
  t.Field("particleSystem", &Airtanker::particleSystem);
}

// ------------------------------------------------------------------- Airplane

FireResponseManager* Airplane::Response() const {
  if (FireResponseManager* f = fireResponseManager.Get()) return f;
  return DependencyLocator::Locate<FireResponseManager>().Get();
}

DisasterManager* Airplane::Disasters() const {
  if (DisasterManager* d = disasterManager.Get()) return d;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

City::WorldBehaviour* Airplane::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

// The node that banks: the tween's target when one is named, otherwise the tween's own node.
// Destroy needs it to carry the bank over to the whole plane.
Transform* Airplane::Model() const {
  const TweenTransform* tween = tweenTransform.Get();
  if (!tween) return nullptr;
  if (GameObject* g = tween->transformTarget.Get()) return &g->transform();
  return &tween->transform();
}

// Being off the nose counts as extra distance, one unit for every 10 degrees. A fire 10 units away
// and 30 degrees to the side counts as 13, so it is in range at a spray distance of 15 but not at
// 12.
bool Airplane::InRange(const Vector3& from, const Vector3& forward, const Vector3& target, float sprayDistance) {
  const Vector3 toTarget = Flat(target - from);
  const Vector3 nose = Flat(forward);
  // Straight above the target, or with the nose pointing straight up or down, there is no heading
  // to compare, so the angle counts as 0.
  const float angle = toTarget.sqrMagnitude() * nose.sqrMagnitude() < 1e-15f ? 0.0f : Vector3::Angle(toTarget, nose);
  return toTarget.magnitude() + angle / 10.0f < sprayDistance;
}

bool Airplane::InRange() const {
  return InRange(transform().position(), transform().forward(), targetPosition, sprayDistance);
}

void Airplane::Start() { StartRoutine(TargetSequence()); }

Routine Airplane::TargetSequence() {
  while (!isDestroyed_ && !routineDone_) {
    UpdateTarget();
    // Cleanup has already run by now, so the routine ends without another wait.
    if (routineDone_) co_return;
    co_await WaitForSeconds(calculationIterationTime);
  }
}

void Airplane::UpdateTarget() {
  DisasterManager* d = Disasters();
  Airtanker* tanker = airtanker.Get();
  if (!d || d->BurningCount() == 0) {
    // The zero vector marks having no target. FixedUpdate then levels the wings and flies straight
    // on, which in time carries the plane off the stage.
    targetPosition = Vector3::zero();
    if (tanker) tanker->SetIsSpraying(false);
    const City::WorldBehaviour* w = World();
    const Vector3 centre = w ? w->Center() : Vector3::zero();
    // Both sides are squared: a limit of 10000 means 100 units from the world's centre.
    if ((transform().position() - centre).sqrMagnitude() > offstageDistanceSquared) {
      routineDone_ = true;
      // Passing false reports a plane that left in one piece.
      Cleanup(false);
    }
    return;
  }
  const City::WorldBehaviour* w = World();
  const Vector3 fires = w ? w->GetWorldPositionFromTile(d->FireEpicenter()) : Vector3::zero();
  // The aim lies above the fires by the flying altitude, so the plane doesn't dive at them.
  // InRange ignores that height.
  targetPosition = fires + Vector3(0.0f, altitude, 0.0f);
  if (tanker) tanker->SetIsSpraying(InRange());
}

void Airplane::FixedUpdate() {
  if (cleanedUp_) return;
  // A downed plane is moved by physics alone. If nothing stops its fall, it is removed once it
  // drops below the set height.
  if (isDestroyed_) {
    if (transform().position().y < destroyUnderHeight) Cleanup(true);
    return;
  }
  const float dt = Time::fixedDeltaTime();
  Rigidbody* body = rigidbody.Get();
  // With a body, its own pose is read and moved; the transform serves only when there is none.
  Quaternion rotation = body ? body->rotation() : transform().rotation();
  const Vector3 position = body ? body->position() : transform().position();
  if (targetPosition.sqrMagnitude() < 1e-10f) {
    // The test makes the levelling tween start once instead of anew on each physics step.
    if (currentAngle != 0.0f) {
      currentAngle = 0.0f;
      if (TweenTransform* bank = tweenTransform.Get()) bank->TweenTo(Quaternion::identity(), true);
    }
  } else {
    const Vector3 toTarget = targetPosition - position;
    const Vector3 forward = rotation * Vector3::forward();
    // A target at the plane's own position gives no direction to look in, so the heading is kept
    // for this step.
    if (toTarget.sqrMagnitude() > 1e-12f) {
      const Quaternion look = Quaternion::LookRotation(toTarget, Vector3::up());
      const float g = Vector3::Angle(toTarget, forward);
      // A target further off the nose than wrongWayAngle scales the turning rate by
      // wrongWayModifier. At a rotationSpeed of 40 and a step of 0.02 seconds the plain rate
      // allows 0.8 degrees per step.
      const float k = g < wrongWayAngle ? 1.0f : wrongWayModifier;
      const Quaternion turned = Quaternion::RotateTowards(rotation, look, k * rotationSpeed * dt);
      // The signed turn made in this one step, in degrees about the vertical. It sets the bank,
      // which therefore also depends on the length of the physics step.
      const float m = Vector3::SignedAngle(forward, turned * Vector3::forward(), Vector3::up());
      // The tolerance is relative, a millionth of the larger angle, so a steady turn doesn't
      // restart the tween on each step.
      if (std::fabs(m - currentAngle) > 1e-6f * std::max(std::fabs(m), std::fabs(currentAngle))) {
        currentAngle = m;
        if (TweenTransform* bank = tweenTransform.Get())
          bank->TweenTo(Quaternion::AngleAxis(-90.0f * m, Vector3::forward()), true);
      }
      rotation = turned;
      if (body)
        body->MoveRotation(rotation);
      else
        transform().SetRotation(rotation);
    }
  }
  // The move follows the heading just turned to, at constant speed: 50 units a second over 0.02
  // seconds is 1 unit.
  const Vector3 next = position + rotation * Vector3::forward() * (speed * dt);
  if (body)
    body->MovePosition(next);
  else
    transform().SetPosition(next);
}

void Airplane::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.gameObject;
  if (!other || cleanedUp_) return;
  // The border is let through before anything else, so even a falling plane doesn't explode on it.
  if (other->layer() == BorderLayer) return;
  // A plane already falling explodes on whatever it hits next, and two aircraft meeting explode at
  // once. Other hits on an intact plane only start the fall.
  if (isDestroyed_ || other->layer() == VehiclesAirLayer) {
    Explode(transform().position());
    return;
  }
  // It flies through the rods on the roofs.
  if (other->layer() == static_cast<int>(Constants::Layers::Building))
    for (const Transform* t = &other->transform(); t; t = t->parent())
      if (t->gameObject()->GetComponent<LightningRod>()) return;
  Destroy(transform().position());
}

// Starts the fall and doesn't remove the object; that is left to a later collision or the height
// check in FixedUpdate.
void Airplane::Destroy(const Vector3& /*position*/) {
  // With integrity at 0, TakeDamage no longer counts damage or adds its spin a second time.
  integrity = 0.0f;
  if (isDestroyed_) return;
  isDestroyed_ = true;
  // The tween must stop first, or it would go on turning the model after its rotation is reset
  // below.
  if (TweenTransform* bank = tweenTransform.Get()) bank->SetEnabled(false);
  if (Transform* model = Model(); model && model != &transform()) {
    // The model's bank moves into the plane's own rotation and the model is set straight, so a
    // model directly under the plane keeps its look while the whole body tumbles. When the model
    // is the plane itself, this would only wipe out its rotation.
    transform().SetRotation(transform().rotation() * model->localRotation());
    model->SetLocalRotation(Quaternion::identity());
  }
  if (Airtanker* tanker = airtanker.Get()) tanker->SetIsSpraying(false);
  if (Rigidbody* body = rigidbody.Get()) {
    // Physics takes over from the moves in FixedUpdate. The body starts at the flying speed along
    // its nose, so it goes on forward while gravity pulls it down.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    body->SetAngularDrag(0.0f);
    body->SetVelocity(transform().forward() * speed);
  }
}

void Airplane::Explode(const Vector3& position) {
  // Cleanup at the end sets cleanedUp_, so a second hit in the same step makes no second
  // explosion.
  if (!enabled() || cleanedUp_) return;
  City::ExplosionManager* explosions = explosionManager.Get();
  if (!explosions) explosions = DependencyLocator::Locate<City::ExplosionManager>().Get();
  if (explosions)
    explosions->Explode(position, 2, 1.0f, DamageType::Water | DamageType::Fire | DamageType::Wind,
                        City::ExplosionManager::ExplosionType::Surface);
  Cleanup(true);
}

// Damage adds up until integrity runs out: from 10, two hits of 6 leave 4 and then -2, and the
// second one brings the plane down.
void Airplane::TakeDamage(float damage, DamageType damageType) {
  if (integrity > 0.0f) {
    integrity -= damage;
    if (integrity <= 0.0f) {
      Destroy(transform().position());
      // The spin comes after Destroy, which has just made the body non-kinematic and so able to
      // take a torque. A plane downed by a collision gets none.
      if (Rigidbody* body = rigidbody.Get()) body->AddRelativeTorque(Vector3(-20.0f, 20.0f, 20.0f));
    }
  }
  // A meteor blows the plane up whatever integrity is left, even when it is already falling.
  if ((static_cast<int>(damageType) & static_cast<int>(DamageType::Meteor)) != 0) Explode(transform().position());
}

void Airplane::Cleanup(bool destroyed) {
  if (cleanedUp_) return;
  // Set before the calls below, so that if one of them leads back here, the plane is still
  // reported only once.
  cleanedUp_ = true;
  // The spray is dismissed before the plane's object is destroyed, while its parts can still be
  // reached.
  if (Airtanker* tanker = airtanker.Get()) tanker->Dismiss(transform());
  if (FireResponseManager* f = Response()) f->Remove(destroyed);
  Object::Destroy(gameObject());
  SetEnabled(false);
}

void Airplane::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!airtanker.Get()) Log::Error("{0}: Airplane.airtanker: no sprayer", where);
  if (!tweenTransform.Get()) Log::Error("{0}: Airplane.tweenTransform: no banking tween", where);
  // This is the pause between two target searches in TargetSequence.
  if (calculationIterationTime <= 0.0f) Log::Error("{0}: Airplane.calculationIterationTime must be above 0", where);
  // TakeDamage counts only while integrity is above 0, so a plane starting at 0 could not be
  // brought down by ordinary damage.
  if (integrity <= 0.0f) Log::Error("{0}: Airplane.integrity must be above 0", where);
}

void Airplane::DescribeType(Reflect::TypeBuilder<Airplane>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("world", &Airplane::world);
  t.Field("fireResponseManager", &Airplane::fireResponseManager);
  t.Field("disasterManager", &Airplane::disasterManager);
  t.Field("explosionManager", &Airplane::explosionManager);
  t.Field("tweenTransform", &Airplane::tweenTransform);
  t.Field("airtanker", &Airplane::airtanker);
  t.Field("speed", &Airplane::speed);
  t.Field("rotationSpeed", &Airplane::rotationSpeed);
  t.Field("altitude", &Airplane::altitude);
  t.Field("wrongWayAngle", &Airplane::wrongWayAngle);
  t.Field("wrongWayModifier", &Airplane::wrongWayModifier);
  t.Field("sprayDistance", &Airplane::sprayDistance);
  t.Field("calculationIterationTime", &Airplane::calculationIterationTime);
  t.Field("offstageDistanceSquared", &Airplane::offstageDistanceSquared);
  t.Field("destroyUnderHeight", &Airplane::destroyUnderHeight);
  t.Field("integrity", &Airplane::integrity);
  t.Field("targetPosition", &Airplane::targetPosition);
}

REGISTER_TYPE(Airtanker)
REGISTER_TYPE(Airplane)
