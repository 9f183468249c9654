/*
 * Turns the water height at an object into damage, splashes and a push. Awake finds the damageable
 * and the collider among the object and its parents, OnEnable makes sure there is a probe, and
 * Update hands the frame time to Contact. Contact compares the new height with the one kept from
 * the frame before, so a wave counts once, when it rises past the threshold.
 */
#include "water/glue/FluidContactBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/EffectManager.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/Damage.h"

namespace HYDRIX {

void FluidContactBehaviour::Awake() {
  target = GetComponentInParent<City::IDamageable>();
  collider = GetComponentInParent<Collider>();
  DependencyLocator::TryLocate(effectManager);
}

void FluidContactBehaviour::OnEnable() {
  // An existing probe is reused, so enabling again adds no second one.
  HydrixSample* probe = GetComponent<HydrixSample>();
  if (!probe) probe = gameObject()->AddComponent<HydrixSample>();
  hydrixSample = probe;
  if (auto* box = GetComponent<BoxCollider>()) {
    const Vector3 size = box->size(), scale = transform().lossyScale();
    const Vector3 half(size.x * scale.x * 0.5f, size.y * scale.y * 0.5f, size.z * scale.z * 0.5f);
    // The probe radius is the mean of the two horizontal half sizes: a box 2 by 4 at scale 1 gives
    // (1 + 2) * 0.5 = 1.5. Scale may be negative, hence fabs.
    probe->radius = (std::fabs(half.x) + std::fabs(half.z)) * 0.5f;
  }
}

Vector3 FluidContactBehaviour::BasePoint() const { return transform().TransformPoint(Vector3(0, -0.5f, 0)); }
Vector3 FluidContactBehaviour::PointAt(float h) const { return BasePoint() + transform().up() * h; }

void FluidContactBehaviour::Update() { Contact(Time::deltaTime()); }

void FluidContactBehaviour::Contact(float dt) {
  HydrixSample* probe = hydrixSample.Get();
  if (!probe) return;
  float h = measureFromBase ? probe->FluidHeight() - BasePoint().y : probe->fluidDepth;
  if (h < Constants::HydrixErrorMargin) {
    // Drying out forgets the old height, so the next wave can count as a new rise.
    lastSampleDepth = 0.0f;
    return;
  }
  // Damage per second is BaseDamage at the surface and twice that at height 1.
  if (target) target->TakeDamage((h + 1.0f) * dt * BaseDamage, DamageType::Water);
  EffectManager* effects = effectManager.Get();
  Collider* c = collider.Get();
  if (h > TsunamiHeight && lastSampleDepth < TsunamiHeight) {
    if (effects)
      if (GameObject* splash = effects->RequestEffect(EffectType::Splash, PointAt(h)))
        splash->transform().SetLocalScale(splash->transform().localScale() * (1.5f * probe->radius));
    Rigidbody* body = GetComponentInParent<Rigidbody>();
    if (body && body->enabled() && !body->isKinematic()) {
      const Vector3 at = c ? c->ClosestPointOnBounds(PointAt(h)) : PointAt(h);
      // Acceleration mode ignores the body's mass, so heavy and light objects are lifted alike.
      body->AddForceAtPosition(transform().up() * (h * TsunamiForce * dt), at, ForceMode::Acceleration);
    }
  } else if (Random::value() < (h + 1.0f) * dt * RandomSplashRate) {
    // The chance scales with dt, which keeps the splash rate about the same at any frame rate.
    const float angle = Random::Range(0.0f, 360.0f);
    const Vector3 around = Quaternion::AngleAxis(angle, Vector3::up()) * Vector3::forward();
    Vector3 at = PointAt(h) + around;
    if (c) at = c->ClosestPointOnBounds(at);
    if (effects)
      if (GameObject* splash = effects->RequestEffect(EffectType::Splash, at))
        splash->transform().SetLocalScale(splash->transform().localScale() * 1.3333334f);
  }
  lastSampleDepth = h;
}

void FluidContactBehaviour::DescribeType(Reflect::TypeBuilder<FluidContactBehaviour>& t) {
  t.Base<::FluidContactHandler>();
  t.FullName("HYDRIX.FluidContactHandler");
}

}  // namespace HYDRIX
