/*
 * Drives a floating building with a motor in the physics step and wears it down in the frame
 * update while it leans too far. `moveForward` is the motor's only state: collisions flip it, and
 * the next physics step reads it for both push and turn. When integrity runs out, the ship loses
 * its smoke and its float before the shared destruction runs.
 */
#include "disasters/megastructures/ShipMegastructure.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/EventAttributes.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/hydrix/HydrixFloat.h"
#include "world/buildings/BuildingManager.h"

// Stores the manager and fills integrity without calling the base version.
void ShipMegastructure::Setup(City::BuildingManager* manager) {
  buildingManager = manager;
  integrity = maxIntegrity;
}

float ShipMegastructure::List() const {
  const Vector3 up = transform().up();
  // An up vector of almost no length has no angle; it counts as upright and so does no damage.
  if (up.magnitude() < 1e-15f) return 0.0f;
  return Vector3::Angle(Vector3::up(), up);
}

void ShipMegastructure::Update() {
  const float list = List();
  // The whole list counts, not just the part past the limit: at 60 degrees with a limit of 45 the
  // ship takes 60 a second, at exactly 45 nothing. Multiplying by the frame time keeps the rate
  // independent of the frame rate.
  if (list > maximumList) TakeDamage(list * Time::deltaTime(), DamageType::None);
}

void ShipMegastructure::FixedUpdate() {
  Rigidbody* b = OwnBody();
  if (!b) return;
  const Vector3 forward = transform().forward();
  const Vector3 up = transform().up();
  // The motor only pushes below the desired speed, and astern at half strength: a `motorSpeed` of
  // 1 gives 1 ahead and -0.5 back.
  if (b->velocity().magnitude() < desiredVelocity)
    b->AddForce(moveForward ? forward * motorSpeed : forward * (-motorSpeed * 0.5f), ForceMode::Acceleration);
  // The turn goes the same way round in both directions, with full torque astern and half ahead,
  // so the ship leaves an obstacle on a new heading.
  if (b->angularVelocity().magnitude() < desiredAngularVelocity)
    b->AddTorque(up * (moveForward ? motorTorque * 0.5f : motorTorque), ForceMode::Force);
  // The caps hold for all motion, including what waves or collisions add, not just the motor's
  // share.
  b->SetVelocity(Vector3::ClampMagnitude(b->velocity(), maxVelocity));
  b->SetAngularVelocity(Vector3::ClampMagnitude(b->angularVelocity(), maxAngularVelocity));
}

void ShipMegastructure::OnCollisionEnter(const Collision& collision) {
  // Each new contact flips the direction, so two contacts in a row cancel out.
  if (collision.gameObject && collisionMask.Contains(collision.gameObject->layer())) moveForward = !moveForward;
}

// Does nothing while integrity is left. Removing the float takes away the buoyancy, so the wreck
// is no longer held up.
void ShipMegastructure::DestroyBuilding(const Vector3& position) {
  if (integrity > 0.0f) return;
  if (ParticleSystemManager* s = smokeParticleSystemManager.Get()) s->Dismiss();
  if (HYDRIX::HydrixFloat* f = hydrixFloat.Get()) Object::Destroy(f);
  DestroyMegastructure(position);
  if (GameObject* g = cleanupHydrixNodes.Get()) Object::Destroy(g);
}

void ShipMegastructure::DescribeType(Reflect::TypeBuilder<ShipMegastructure>& t) {
  t.Base<Megastructure>();
  // It sails: no tiles are kept for it and no roads are built to it.
  t.Attribute(NonStationaryAttribute::Name);
  t.Field("smokeParticleSystemManager", &ShipMegastructure::smokeParticleSystemManager);
  t.Field("hydrixFloat", &ShipMegastructure::hydrixFloat);
  t.Field("cleanupHydrixNodes", &ShipMegastructure::cleanupHydrixNodes);
  t.Field("collisionMask", &ShipMegastructure::collisionMask);
  t.Field("motorSpeed", &ShipMegastructure::motorSpeed);
  t.Field("motorTorque", &ShipMegastructure::motorTorque);
  t.Field("desiredVelocity", &ShipMegastructure::desiredVelocity);
  t.Field("desiredAngularVelocity", &ShipMegastructure::desiredAngularVelocity);
  t.Field("maxVelocity", &ShipMegastructure::maxVelocity);
  t.Field("maxAngularVelocity", &ShipMegastructure::maxAngularVelocity);
  t.Field("maximumList", &ShipMegastructure::maximumList);
  t.Field("moveForward", &ShipMegastructure::moveForward);
}

REGISTER_TYPE(ShipMegastructure)
