/*
 * Flies a rocket or breaks it into falling parts. Launch and Destroy exclude each other: the first
 * to take effect sets a flag that blocks the other. Destroy shares the rocket's mass among its
 * parts by volume and calls Detatch on them, which makes them bodies of their own. A part that
 * hits something in its contact layers hard enough can explode and is removed.
 */
#include "disasters/megastructures/Rocket.h"

#include <numbers>

#include "disasters/kinds/DataPlace.h"
#include "disasters/megastructures/RocketPart.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Constants.h"
#include "toolkit/app/TimeHelper.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TweenBase.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/buildings/ExplosionManager.h"

void Rocket::Start() {
  // Moves up beside its former parent with its world placement kept, so that later changes to that
  // parent do not carry the rocket along.
  if (reparentOnStart)
    if (Transform* parent = transform().parent()) transform().SetParent(parent->parent(), true);
  if (ParticleSystemManager* p = particleSystemManager.Get()) {
    p->Initiate();
    p->SetIsEmitting(false);
  }
}

void Rocket::Launch() {
  if (isLaunched || isDestroyed) return;
  isLaunched = true;
  if (ConstantForce* f = constantForce.Get()) f->SetEnabled(true);
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(true);
  if (AudioSourceManager* a = audioSourceManager.Get()) a->Initiate();
}

void Rocket::Destroy() {
  if (isDestroyed || isLaunched) return;
  if (BoxCollider* base = baseCollider.Get()) Object::Destroy(base->gameObject());
  float total = 0.0f;
  for (const Handle<RocketPart>& p : rocketParts)
    if (const RocketPart* part = p.Get()) total += part->Volume();
  // Without a rigidbody the parts share a mass of 1 and start at rest.
  const Rigidbody* body = GetComponent<Rigidbody>();
  const float mass = body ? body->mass() : 1.0f;
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  // Mass goes by share of volume, which is why the total is summed first: with a rocket mass of
  // 100, parts of volume 3 and 1 get 75 and 25. A total of 0 gives mass 0 instead of a division by
  // zero. The parts take over the rocket's velocity, so a moving rocket breaks up in motion.
  for (const Handle<RocketPart>& p : rocketParts)
    if (RocketPart* part = p.Get()) part->Detatch(total > 0.0f ? part->Volume() / total * mass : 0.0f, velocity);
  if (TweenBase* t = timeScaleTween.Get()) {
    // Whatever the authored curve does, the game runs at its own pace again
    // once the collapse is over.
    t->OnFinished.Remove(tweenToken_);
    tweenToken_ = t->OnFinished.Add([] { TimeHelper::SetTimeScale(1.0f); });
    t->Play(true, TweenBase::Direction::Forward);
  }
  isDestroyed = true;
}

void Rocket::OnValidate() {
  if (rocketParts.empty()) Log::Error("{0}: Rocket.rocketParts is empty", DataPlace(*this));
  // An unset part is skipped by Destroy, so the others split the whole mass.
  for (size_t i = 0; i < rocketParts.size(); ++i)
    if (!rocketParts[i].IsAssigned()) Log::Error("{0}: Rocket.rocketParts[{1}] is missing", DataPlace(*this), i);
}

void Rocket::DescribeType(Reflect::TypeBuilder<Rocket>& t) {
  t.Base<Component>();
  t.Field("particleSystemManager", &Rocket::particleSystemManager);
  t.Field("audioSourceManager", &Rocket::audioSourceManager);
  t.Field("constantForce", &Rocket::constantForce);
  t.Field("rocketParts", &Rocket::rocketParts);
  t.Field("baseCollider", &Rocket::baseCollider);
  t.Field("timeScaleTween", &Rocket::timeScaleTween);
  t.Field("reparentOnStart", &Rocket::reparentOnStart);
}

// --- RocketPart ---

void RocketPart::Awake() {
  if (!collider.IsAssigned()) collider = GetComponent<CapsuleCollider>();
}

float RocketPart::Volume() const {
  const CapsuleCollider* c = collider.Get();
  if (!c) return 0.0f;
  // The formula of a full cylinder: radius 0.5 and height 4 give about 3.14. Rocket::Destroy uses
  // the ratios between parts, so a common factor has no effect.
  return std::numbers::pi_v<float> * c->radius() * c->radius() * c->height();
}

// Meant for one call per part, as Rocket::Destroy makes: a second would raise the part another
// level and bring the delay to 25 times its value.
void RocketPart::Detatch(float mass, const Vector3& velocity) {
  detached_ = true;
  if (Transform* parent = transform().parent()) transform().SetParent(parent->parent(), true);
  gameObject()->SetLayer(static_cast<int>(Constants::Layers::Destroyed));
  auto* delay = GetComponent<ChangeLayerOnDelay>();
  if (!delay) delay = gameObject()->AddComponent<ChangeLayerOnDelay>();
  delay->delay *= 5.0f;
  if (!GetComponent<City::DestroyedBuildingView>()) gameObject()->AddComponent<City::DestroyedBuildingView>();
  auto* body = GetComponent<Rigidbody>();
  if (!body) body = gameObject()->AddComponent<Rigidbody>();
  body->SetMass(mass);
  body->SetVelocity(velocity);
}

void RocketPart::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !contactLayers.Contains(collision.gameObject->layer())) return;
  // The squared speed is compared, so 0.9 (0.81) is ignored and 1.5 (2.25) counts. A contact must
  // exist because the explosion is placed at contact 0.
  if (collision.relativeVelocity.sqrMagnitude() <= 1.0f || collision.contactCount() < 1) return;
  if (explode)
    if (City::ExplosionManager* e = explosionManager.Get())
      e->Explode(collision.GetContact(0).point, category, 1.0f, DamageType::None,
                 City::ExplosionManager::ExplosionType::Surface);
  // The part goes whether or not it exploded.
  Object::Destroy(gameObject());
}

void RocketPart::DescribeType(Reflect::TypeBuilder<RocketPart>& t) {
  t.Base<Component>();
  t.Field("explode", &RocketPart::explode);
  t.Field("explosionManager", &RocketPart::explosionManager);
  t.Field("category", &RocketPart::category);
  t.Field("contactLayers", &RocketPart::contactLayers);
  t.Field("collider", &RocketPart::collider);
}

REGISTER_TYPE(Rocket)
REGISTER_TYPE(RocketPart)
