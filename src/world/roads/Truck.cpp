/*
 * Runs a truck's life as a chain of tweens. The end of growing in arms the collider; Move starts a
 * turn or goes straight to Drive, the end of the turn calls Drive, and the end of the drive sets
 * HasArrived. There are two ways out, both marked by IsDestroyed: Dismiss plays the scale tween
 * backwards and removes the object when it ends, while Destroy spawns the explosion and removes it
 * at once. Each tween is optional, and a missing one is treated as already finished.
 */
#include "world/roads/Truck.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/persistence/Counter.h"
#include "foundation/rules/Constants.h"
#include "toolkit/tween/PhysicsTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

Direction Truck::GetDirection(const Quaternion& rotation) {
  float heading = rotation.eulerAngles().y;
  if (heading < 0.0f) heading += 360.0f;
  // Halves go to the even quarter; 315 degrees and more come round to North.
  const int quarter = static_cast<int>(std::nearbyint(heading / 90.0f));
  // The second modulo keeps a negative quarter in range: -1 % 4 is -1, and adding 4 gives 3.
  return static_cast<Direction>(((quarter % 4) + 4) % 4);
}

// The inverse of GetDirection for its four results: direction 3 gives 270 degrees, and 270 / 90
// gives 3 back.
Quaternion Truck::Heading(Direction direction) {
  return Quaternion::Euler(0.0f, 90.0f * static_cast<float>(static_cast<int>(direction)), 0.0f);
}

// Handles already set are kept. OnEnable subscribes to the tweens found here, so the lookups have
// to come before it.
void Truck::Awake() {
  RigidbodyBehaviour::Awake();
  if (!collider) collider = GetComponent<BoxCollider>();
  if (!tweenRigidbodyRotation) tweenRigidbodyRotation = GetComponent<TweenRigidbody>();
  if (!tweenVehiclePosition) tweenVehiclePosition = GetComponent<TweenVehiclePosition>();
  if (!tweenTransformScale) tweenTransformScale = GetComponent<TweenTransform>();
  // Nothing hits it while it grows in.
  SetColliderEnabled(false);
}

void Truck::Start() {
  // Replaces any authored value with the way the truck really faces, so the first Move turns only
  // when it must.
  lastDirection = GetDirection(transform().rotation());
  if (TweenTransform* scale = tweenTransformScale.Get())
    scale->Play(true, TweenBase::Direction::Forward);
  else
    SetColliderEnabled(true);
}

void Truck::OnEnable() {
  if (TweenRigidbody* r = tweenRigidbodyRotation.Get()) r->OnFinished.Add(this, &Truck::OnRotationFinished);
  if (TweenVehiclePosition* p = tweenVehiclePosition.Get()) p->OnFinished.Add(this, &Truck::OnPositionFinished);
  if (TweenTransform* s = tweenTransformScale.Get()) s->OnFinished.Add(this, &Truck::OnScaleFinished);
}

void Truck::OnDisable() {
  if (TweenRigidbody* r = tweenRigidbodyRotation.Get()) r->OnFinished.Remove(this, &Truck::OnRotationFinished);
  if (TweenVehiclePosition* p = tweenVehiclePosition.Get()) p->OnFinished.Remove(this, &Truck::OnPositionFinished);
  if (TweenTransform* s = tweenTransformScale.Get()) s->OnFinished.Remove(this, &Truck::OnScaleFinished);
}

void Truck::SetColliderEnabled(bool value) {
  if (BoxCollider* c = collider.Get()) c->SetEnabled(value);
}

void Truck::Move(Direction direction, const Vector3& position) {
  // Cleared before anything starts, because Drive without a position tween sets it again within
  // this same call.
  HasArrived = false;
  targetPosition = position;
  TweenRigidbody* turn = tweenRigidbodyRotation.Get();
  if (direction == lastDirection || !turn) {
    lastDirection = direction;
    Drive();
    return;
  }
  // Stored before the turn has ended, because Drive takes its heading from here when
  // OnRotationFinished calls it.
  lastDirection = direction;
  turn->TweenTo(Heading(direction), true, TweenBase::Direction::Forward);
}

void Truck::Drive() {
  if (TweenVehiclePosition* drive = tweenVehiclePosition.Get()) {
    drive->TweenTo(targetPosition, Heading(lastDirection));
    return;
  }
  // Without a tween it is there at once.
  if (Rigidbody* body = rigidbody.Get())
    body->MovePosition(targetPosition);
  else
    transform().SetPosition(targetPosition);
  HasArrived = true;
}

void Truck::OnRotationFinished() {
  if (!IsDestroyed) Drive();
}

void Truck::OnPositionFinished() { HasArrived = true; }

// The same event ends growing in and shrinking away; IsDestroyed tells the two apart.
void Truck::OnScaleFinished() {
  if (IsDestroyed)
    Object::Destroy(gameObject());
  else
    SetColliderEnabled(true);
}

// Sets IsDestroyed before the reverse tween starts, since OnScaleFinished decides by it. A
// dismissed truck raises no OnDestroyed and is not counted in the statistics.
void Truck::Dismiss() {
  IsDestroyed = true;
  SetColliderEnabled(false);
  if (TweenRigidbody* r = tweenRigidbodyRotation.Get()) r->SetEnabled(false);
  if (TweenVehiclePosition* p = tweenVehiclePosition.Get()) p->SetEnabled(false);
  if (TweenTransform* s = tweenTransformScale.Get())
    s->Play(false, TweenBase::Direction::Reverse);
  else
    Object::Destroy(gameObject());
}

void Truck::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->layer() == static_cast<int>(Constants::Layers::Destroyed))
    Destroy(transform().position());
}

void Truck::TakeDamage(float damage, DamageType type) {
  if (integrity <= 0.0f) return;
  integrity -= damage;
  // Set before Destroy, which reads it to mute the explosion and passes it to the listeners.
  // Negative damage raises integrity and leaves the type alone.
  if (damage > 0.0f) LastDamageType = type;
  if (integrity <= 0.0f) Destroy(transform().position());
}

void Truck::Destroy(const Vector3&) {
  integrity = 0.0f;
  // A flag of its own, because IsDestroyed is also set by Dismiss and so can't tell whether the
  // explosion has happened.
  if (exploded_) return;
  exploded_ = true;
  IsDestroyed = true;
  if (const GameObject* original = explosionTemplate.Get()) {
    const BoxCollider* box = collider.Get();
    const Vector3 at = box ? box->bounds().center : transform().position();
    if (GameObject* e = Instantiate(*original, at, Quaternion::identity(), transform().parent())) {
      // A truck lost to the water goes under without a bang.
      const bool drowned = LastDamageType == DamageType::Water;
      for (AudioSource* source : e->GetComponentsInChildren<AudioSource>(true)) {
        if (drowned) source->mute = true;
        // Only a source without a clip is given the sound and started here; the mute above is set
        // first, so a drowned truck's sound starts silent.
        if (!source->clip() && explosionSound) {
          source->SetClip(explosionSound.shared());
          source->Play();
        }
      }
    }
  }
  if (TweenRigidbody* r = tweenRigidbodyRotation.Get()) r->SetEnabled(false);
  if (TweenVehiclePosition* p = tweenVehiclePosition.Get()) p->SetEnabled(false);
  if (TweenTransform* s = tweenTransformScale.Get()) s->SetEnabled(false);
  if (Rigidbody* body = rigidbody.Get()) body->SetIsKinematic(false);
  Counter::Increment(Counter::Statistic::TrucksDestroyed);
  OnDestroyed.Invoke(LastDamageType);
  Object::Destroy(gameObject());
}

void Truck::DescribeType(Reflect::TypeBuilder<Truck>& t) {
  t.Base<RigidbodyBehaviour>();
  t.FullName("City.Truck");
  // Stored as the template's name: no template is written as an empty name, and an empty name read
  // back clears the handle without a lookup.
  t.Property(
      "explosionTemplate",
      [](const Truck& k) {
        const GameObject* g = k.explosionTemplate.Get();
        return g ? g->name() : std::string();
      },
      [](Truck& k, const std::string& n) { k.explosionTemplate = n.empty() ? nullptr : Templates::Get(n); });
  t.Field("explosionSound", &Truck::explosionSound);
  t.Field("world", &Truck::world);
  t.Field("roadManager", &Truck::roadManager);
  t.Field("tweenRigidbodyRotation", &Truck::tweenRigidbodyRotation);
  t.Field("tweenVehiclePosition", &Truck::tweenVehiclePosition);
  t.Field("tweenTransformScale", &Truck::tweenTransformScale);
  t.Field("integrity", &Truck::integrity);
  t.Field("lastDirection", &Truck::lastDirection);
  t.Field("collider", &Truck::collider);
}

}  // namespace City

REGISTER_TYPE(City::Truck)
