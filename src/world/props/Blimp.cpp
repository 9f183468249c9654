/*
 * Flies an airship by physics steps and turns contacts and hits into a fall or a blast. While
 * `isDestroyed_` is false, FixedUpdate steers a kinematic body; afterwards it only waits for the
 * wreck to drop low enough. TakeDamage and Destroy lead to the fall through MarkDestroyed, while
 * Explode removes the blimp directly. The flag keeps OnDestroyed to one call across both paths,
 * and the enabled state keeps removal from being requested twice.
 */
#include "world/props/Blimp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Colors.h"
#include "world/buildings/ExplosionManager.h"

namespace City {

using Layers = Constants::Layers;

void Blimp::Start() {
  // `materials` and `materialColors` are parallel lists: entry i of one belongs to entry i of the
  // other. TakeDamage blends from these stored colors, so the tint does not build up from hit to
  // hit.
  materials.clear();
  materialColors.clear();
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    if (r->sharedMaterials().empty()) continue;
    for (const auto& m : r->materials()) {
      materials.push_back(m);
      // White stands in for a material without "_Color", which keeps the two lists the same
      // length.
      materialColors.push_back(m->HasProperty("_Color") ? m->color() : Color(1, 1, 1, 1));
    }
  }
  // Until this runs integrity is 0, and TakeDamage ignores hits.
  integrity = maxIntegrity;
}

void Blimp::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  const float dt = Time::fixedDeltaTime();
  if (!isDestroyed_) {
    Vector3 d = targetPosition - body->position();
    // Practically at the target there is no direction to look in, so the heading is kept.
    d = d.magnitude() < 0.00001f ? Vector3::zero() : d.normalized();
    if (d != Vector3::zero())
      body->MoveRotation(
          Quaternion::RotateTowards(body->rotation(), Quaternion::LookRotation(d, Vector3::up()), rotationSpeed * dt));
    // Moves along the nose, not straight at the target, so the path is a curve limited by
    // `rotationSpeed`. The blimp does not stop on arrival; it flies on and turns back.
    body->MovePosition(body->position() + transform().forward() * (speed * dt));
  } else if (enabled() && body->position().y < destroyUnderHeight) {
    Object::Destroy(gameObject());
    // Disabled so that a further step does not ask for the removal again.
    SetEnabled(false);
  }
}

bool Blimp::IsSolid(int layer) {
  return layer == static_cast<int>(Layers::Terrain) || layer == static_cast<int>(Layers::Building) ||
         layer == static_cast<int>(Layers::VehiclesAir);
}

// Border contacts are ignored. Solid layers matter here only for the Explode response, as Damage
// is dealt in OnCollisionStay; any other layer brings the blimp down.
void Blimp::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  const int layer = collision.gameObject->layer();
  if (layer == static_cast<int>(Layers::Border)) return;
  if (IsSolid(layer)) {
    // Not tied to `isDestroyed_`, so a blimp that is already falling still blows up when it hits
    // something solid.
    if (impactResponse == ImpactResponse::Explode) Explode(transform().position());
    return;
  }
  if (!isDestroyed_) Destroy(transform().position());
}

void Blimp::OnCollisionStay(const Collision& collision) {
  if (!collision.gameObject || impactResponse != ImpactResponse::Damage) return;
  // Scaled by time: at 10 a second, a full integrity of 100 lasts about ten seconds of contact.
  if (IsSolid(collision.gameObject->layer())) TakeDamage(contactDamage * Time::deltaTime(), DamageType::None);
}

void Blimp::TakeDamage(float damage, DamageType) {
  if (!(integrity > 0.0f)) return;
  integrity -= damage;
  // The share of integrity left: 1 gives the original color, 0 full brown. A hit of 25 on 100
  // gives 0.75 and, with the default multiplier, sinks the blimp by 0.25.
  const float f = maxIntegrity > 0.0f ? Mathf::Clamp01(integrity / maxIntegrity) : 0.0f;
  for (size_t i = 0; i < materials.size() && i < materialColors.size(); ++i)
    materials[i]->SetColor(Color::Lerp(Colors::DamagedBrown, materialColors[i], f));
  // Moved at once: the steering's kinematic move of this step starts from here.
  const Vector3 sunk = transform().position() + Vector3::down() * (damage * damageToHeightMultiplier);
  transform().SetPosition(sunk);
  if (Rigidbody* body = rigidbody.Get()) body->SetPosition(sunk);
  if (integrity <= 0.0f) {
    Destroy(transform().position());
    // Must follow Destroy, which makes the body non-kinematic; a kinematic body does not react to
    // torque.
    if (Rigidbody* body = rigidbody.Get()) body->AddRelativeTorque(Vector3(-20.0f, 20.0f, 20.0f));
  }
}

void Blimp::Destroy(const Vector3&) {
  // Zeroed so that later hits are ignored by TakeDamage.
  integrity = 0.0f;
  MarkDestroyed();
}

void Blimp::MarkDestroyed() {
  if (isDestroyed_) return;
  isDestroyed_ = true;
  if (Rigidbody* body = rigidbody.Get()) {
    // Comes before the velocity, which a kinematic body would not take. The wreck keeps its flying
    // speed, and without angular drag its spin does not die down.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    body->SetAngularDrag(0.0f);
    body->SetVelocity(transform().forward() * speed);
  }
  OnDestroyed.Invoke(this);
}

void Blimp::Explode(const Vector3& position) {
  // Several contacts can arrive before the object is gone; the first call disables the blimp and
  // the rest end here.
  if (!enabled()) return;
  ExplosionManager* explosions = explosionManager.Get();
  if (!explosions) explosions = DependencyLocator::Locate<ExplosionManager>().Get();
  if (explosions)
    explosions->Explode(position, 2, 1.0f, DamageType::Fire | DamageType::Wind,
                        ExplosionManager::ExplosionType::Surface);
  // The stadium level and the kaiju hear of an exploded blimp as of a fallen one.
  integrity = 0.0f;
  // MarkDestroyed is not used because it would also set the body falling, which is pointless for
  // an object being removed.
  if (!isDestroyed_) {
    isDestroyed_ = true;
    OnDestroyed.Invoke(this);
  }
  Object::Destroy(gameObject());
  SetEnabled(false);
}

void Blimp::DescribeType(Reflect::TypeBuilder<Blimp>& t) {
  t.Base<RigidbodyBehaviour>();
  t.FullName("City.Blimp");
  t.Field("explosionManager", &Blimp::explosionManager);
  t.Field("impactResponse", &Blimp::impactResponse);
  t.Field("speed", &Blimp::speed);
  t.Field("rotationSpeed", &Blimp::rotationSpeed);
  t.Field("contactDamage", &Blimp::contactDamage);
  t.Field("damageToHeightMultiplier", &Blimp::damageToHeightMultiplier);
  t.Field("destroyUnderHeight", &Blimp::destroyUnderHeight);
  t.Field("maxIntegrity", &Blimp::maxIntegrity);
  t.Field("targetPosition", &Blimp::targetPosition);
  // Writing this property changes the flag alone; the fall and the event come from MarkDestroyed.
  t.Property("IsDestroyed", &Blimp::IsDestroyed, &Blimp::SetIsDestroyed);
  t.EventMember("OnDestroyed", &Blimp::OnDestroyed);
}

}  // namespace City

REGISTER_TYPE(City::Blimp)
