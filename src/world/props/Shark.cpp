/*
 * Takes a shark from being caught to being flung and biting. TakeDamage stores a handle to the
 * tornado, FixedUpdate pulls the body while that handle is live, and OnCollisionEnter turns a hit
 * on a megastructure into a bite. The target from Start steers the flight and is replaced by
 * whatever is bitten. A bite disables the component, which rules out both a second bite and the
 * removal by height.
 */
#include "world/props/Shark.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "world/buildings/BuildingManager.h"
#include "world/props/PropServices.h"

namespace City {

IDisasterQueries* Shark::Disasters() const {
  if (IDisasterQueries* d = disasterManager.Get()) return d;
  return DependencyLocator::Locate<IDisasterQueries>().Get();
}

bool Shark::IsCaught() const { return tornado.Get() != nullptr; }

void Shark::Start() {
  if (IObstacleQueries* o = DependencyLocator::Locate<IObstacleQueries>().Get()) target = o->Megastructure();
}

void Shark::TakeDamage(float damage, DamageType damageType) {
  // Written as a negated comparison so that NaN is turned away too. The type is tested as a bit,
  // so Wind combined with other kinds still counts.
  if (!(damage > 0.0f) || (static_cast<int>(damageType) & static_cast<int>(DamageType::Wind)) == 0) return;
  IDisasterQueries* disasters = Disasters();
  ITornado* closest = disasters ? disasters->GetClosestTornado(transform().position()) : nullptr;
  if (!closest) return;
  // A radius of 10 catches anything nearer than 20. Out of range, an earlier catch is left as it
  // was.
  if (Helpers::BeelineDistance(transform().position(), closest->Position()) < 2.0f * closest->Radius())
    tornado = closest;
}

void Shark::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  if (ITornado* t = tornado.Get()) {
    const Vector3 v = t->PullPoint() - body->position();
    // Pulls only from outside the radius; inside it the shark coasts on its momentum, which swings
    // it around the funnel.
    if (v.magnitude() > t->Radius()) body->AddForce(v.normalized() * force, ForceMode::Acceleration);
    if (IMegastructure* m = target.Get()) {
      const Vector3 w = m->Position() - body->position();
      const float d = w.magnitude();
      // `w / d` is the direction, and the strength falls with distance: 0.1 at 100 units, 0.8 at
      // 25 and 12.5 at 4. The guard keeps a distance of 0 from dividing.
      if (d > 0.0f) body->AddForce(w / d * (100.0f * std::pow(d, -1.5f)), ForceMode::Acceleration);
    }
  }
  if (enabled() && body->position().y < destroyUnderHeight) {
    Object::Destroy(gameObject());
    // Keeps this branch from running again for an object that is already being destroyed.
    SetEnabled(false);
  }
}

// Dividing first cancels the scaling applied later: 100 with modifiers of 2 and 1.25 gives 40. A
// modifier of 0 or less is skipped.
float Shark::BiteDamage() const {
  float damage = baseDamage;
  if (normalizeDamage) {
    if (BuildingManager* b = DependencyLocator::Locate<BuildingManager>().Get())
      if (b->DamageModifier() > 0.0f) damage /= b->DamageModifier();
    if (IMegastructure* m = target.Get())
      if (m->CitySizeDamageModifier() > 0.0f) damage /= m->CitySizeDamageModifier();
  }
  return damage;
}

void Shark::OnCollisionEnter(const Collision& collision) {
  if (!IsCaught() || !enabled() || !collision.gameObject) return;
  if (collision.gameObject->layer() != static_cast<int>(Constants::Layers::Building)) return;
  IMegastructure* mega = collision.gameObject->GetComponentInParent<IMegastructure>();
  if (!mega) return;
  if (AudioSource* a = audioSource.Get()) {
    a->SetPitch(Random::Range(0.875f, 1.125f));
    a->Play();
  }
  auto* bite = gameObject()->AddComponent<SpringJoint>();
  bite->SetAnchor(Vector3(0.0f, 0.1f, 0.8f));
  bite->SetSpring(100.0f);
  bite->SetConnectedBody(collision.rigidbody);
  // Must come before BiteDamage, which reads the city-size factor from `target`.
  target = mega;
  mega->TakeDamage(BiteDamage(), DamageType::Water);
  SetEnabled(false);
}

void Shark::DescribeType(Reflect::TypeBuilder<Shark>& t) {
  t.Base<RigidbodyBehaviour>();
  t.FullName("City.Shark");
  t.Field("audioSource", &Shark::audioSource);
  t.Field("baseDamage", &Shark::baseDamage);
  t.Field("normalizeDamage", &Shark::normalizeDamage);
  t.Field("force", &Shark::force);
  t.Field("destroyUnderHeight", &Shark::destroyUnderHeight);
}

}  // namespace City

REGISTER_TYPE(City::Shark)
