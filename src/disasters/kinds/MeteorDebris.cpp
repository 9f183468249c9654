/*
 * Handles meteor debris from its release until it becomes harmless. A timer started in Start and
 * contact with water both lead to DestroySelf, whichever comes first. Until then FixedUpdate
 * limits the speed and collisions deal damage of the type set through SetType. DestroySelf does
 * not remove the object: it sets isDestroyed, which ends splashes and damage, and moves it to
 * another layer.
 */
#include "disasters/kinds/MeteorDebris.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/WorldExtensions.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "water/records/HydrixSample.h"
#include "world/records/Damage.h"

void TurnHueHalfway(const std::vector<Handle<ParticleSystem>>& systems) {
  // Works on each system's present colour, so a second call undoes the first. A hue of 0.7 becomes
  // 1.2 and wraps to 0.2. Alpha is copied back because the conversion to HSV does not carry it.
  for (const Handle<ParticleSystem>& h : systems)
    if (ParticleSystem* p = h.Get()) {
      const Color c = p->main.startColor.color;
      float hue, s, v;
      Color::RGBToHSV(c, hue, s, v);
      Color turned = Color::HSVToRGB(std::fmod(hue + 0.5f, 1.0f), s, v, true);
      turned.a = c.a;
      p->main.startColor = turned;
    }
}

void MeteorDebrisManager::Start() { StartRoutine(DestroyLater()); }

Routine MeteorDebrisManager::DestroyLater() {
  // The random factor spreads the ends out so that debris does not cool all at once: a delay of 5
  // lasts between 2.5 and 7.5 seconds.
  co_await WaitForSeconds(Random::Range(0.5f, 1.5f) * delay);
  DestroySelf();
}

void MeteorDebrisManager::FixedUpdate() {
  Rigidbody* rb = rigidbody.Get();
  if (!rb) return;
  const Vector3 v = rb->velocity();
  // Limits the length and keeps the direction. It stands before the isDestroyed test, so cooled
  // debris is still held to the limit. A maxSpeed of 0 stops the body.
  if (v.magnitude() > maxSpeed) rb->SetVelocity(v.normalized() * maxSpeed);
  if (isDestroyed) return;
  const HYDRIX::HydrixSample* probe = hydrixSample.Get();
  // Without a probe, above the surface or in water no deeper than 0.05 nothing happens. Past this
  // line the debris is finished, with or without a splash template.
  if (!probe || !(transform().position().y <= probe->FluidHeight()) || !(probe->FluidDepth() > 0.05f)) return;
  if (const GameObject* source = splashTemplate.Get()) {
    GameObject* copy =
        ::Instantiate(*source, GameExtensions::GetSurfacePosition(*probe), source->transform().localRotation());
    if (Transform* parent = transform().parent()) copy->transform().SetParent(parent, true);
    if (auto* s = copy->GetComponent<ImpactSplash>()) {
      // Fixed values, independent of the category of the meteor that broke.
      s->category = 1;
      s->overrideScale = 2.5f;
      s->overrideVolume = 0.125f;
    }
  }
  DestroySelf();
}

void MeteorDebrisManager::OnCollisionEnter(const Collision& collision) {
  if (isDestroyed || !collision.collider) return;
  const GameObject* g = collision.collider->gameObject();
  if (!g) return;
  using Layer = Constants::Layers;
  const int layer = g->layer();
  // Damage is limited to buildings, construction and vehicles; touching the ground or other debris
  // has no effect here.
  if (layer != static_cast<int>(Layer::Building) && layer != static_cast<int>(Layer::Construction) &&
      layer != static_cast<int>(Layer::Vehicles) && layer != static_cast<int>(Layer::VehiclesAir))
    return;
  const Rigidbody* rb = rigidbody.Get();
  if (auto* receiver = g->GetComponentInParent<City::IDamageable>())
    receiver->TakeDamage((rb ? rb->mass() : 0.0f) * 100.0f, damageType);
}

void MeteorDebrisManager::DestroySelf() {
  // The timer can still fire after water has ended the debris, so a second call must do nothing.
  if (isDestroyed) return;
  isDestroyed = true;
  // Skips a glow that has already been dismissed elsewhere.
  if (ParticleSystemManager* glow = particleSystemManager.Get(); glow && !glow->isDismissed) glow->Dismiss();
  if (GameObject* g = gameObject()) g->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
}

void MeteorDebrisManager::SetType(::DamageType type) {
  damageType = type;
  // Compares against the whole Water value, so it also matches when water is combined with other
  // types. Call this once per debris object, since a repeat with water would turn the colours
  // back.
  if ((type & ::DamageType::Water) == ::DamageType::Water) TurnHueHalfway(particleSystems);
}

void MeteorDebrisManager::PostSplit(const std::vector<GameObject*>& pieces) {
  for (GameObject* piece : pieces)
    if (auto* rb = piece ? piece->GetComponent<Rigidbody>() : nullptr)
      rb->AddForce(Random::onUnitSphere() * 10.0f, ForceMode::VelocityChange);
}

void MeteorDebrisManager::OnValidate() {
  // Only logs what is missing or out of range; nothing is changed.
  const std::string where = DataPlace(*this);
  if (!GetComponent<Rigidbody>()) Log::Error("{0}: MeteorDebrisManager needs a rigid body", where);
  if (!GetComponent<MeshShatter>()) Log::Error("{0}: MeteorDebrisManager needs a MeshShatter to break with", where);
  if (!(delay > 0.0f)) Log::Error("{0}: MeteorDebrisManager.delay must be above 0", where);
}

void MeteorDebrisManager::DescribeType(Reflect::TypeBuilder<MeteorDebrisManager>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("splashTemplate", &MeteorDebrisManager::splashTemplate);
  t.Field("hydrixSample", &MeteorDebrisManager::hydrixSample);
  t.Field("particleSystemManager", &MeteorDebrisManager::particleSystemManager);
  t.Field("particleSystems", &MeteorDebrisManager::particleSystems);
  t.Field("maxSpeed", &MeteorDebrisManager::maxSpeed);
  t.Field("delay", &MeteorDebrisManager::delay);
  t.Field("damageType", &MeteorDebrisManager::damageType);
  t.Field("launchVelocity", &MeteorDebrisManager::launchVelocity);
  // Runtime state, so it is left out of serialization.
  t.Field("isDestroyed", &MeteorDebrisManager::isDestroyed).serialized = false;
}

REGISTER_TYPE(MeteorDebrisManager)
