#include "disasters/defenses/LightningRod.h"

#include <algorithm>

#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshShatter.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

void LightningRod::Awake() { integrity = maxIntegrity; }

void LightningRod::Start() {
  if (integrity <= 0.0f) return;
  StartRoutine(TipWatch());
}

Routine LightningRod::TipWatch() {
  co_await WaitForEndOfFrame();
  while (enabled() && !destroying_ && shatterTool.Get()) {
    const Vector3 rodUp = transform().up();
    const Vector3 bodyUp = shatterTool->transform().up();
    const float angle = rodUp.sqrMagnitude() * bodyUp.sqrMagnitude() < 1e-30f ? 0.0f : Vector3::Angle(rodUp, bodyUp);
    if (angle > tipAngle) Destroy(Vector3::zero());
    co_await WaitForSeconds(tipCheckTime);
  }
}

void LightningRod::Scale(int buildingHeight) {
  height = std::max(minHeight, height - static_cast<float>(buildingHeight));
}

Vector3 LightningRod::Position() const { return transform().position(); }

float LightningRod::InfluenceRadius() const {
  if (const City::WorldBehaviour* w = world.Get()) return w->GetWorldRadius(influenceRadius);
  if (const auto w = DependencyLocator::Locate<City::WorldBehaviour>(); w.Get())
    return w->GetWorldRadius(influenceRadius);
  return static_cast<float>(influenceRadius) + 0.5f;
}

Vector3 LightningRod::PinnaclePosition() const { return transform().position() + Vector3(0.0f, height, 0.0f); }

void LightningRod::RespondToDisaster(Disaster& /*disaster*/) {
  // Bolts are redirected here once the lightning kind exists; nothing else
  // concerns a rod.
}

void LightningRod::Strike(int category) { StartRoutine(StrikeSequence(category)); }

Routine LightningRod::StrikeSequence(int category) {
  co_await WaitForSeconds(buildupDelay + ballLightningDelay);
  OnStrike.Invoke(this, category);
}

void LightningRod::TakeDamage(float damage, DamageType /*damageType*/) {
  if (integrity <= 0.0f) return;
  if (damage > 0.0f) {
    City::BuildingManager* b = buildingManager.Get();
    if (!b) b = DependencyLocator::Locate<City::BuildingManager>().Get();
    if (b) damage *= b->DamageModifier();
  }
  integrity -= damage;
  // A rod does not wait for the buildings' maintenance pass.
  if (integrity <= 0.0f) Destroy(Position());
}

void LightningRod::Destroy(const Vector3& /*position*/) {
  if (destroying_) return;
  destroying_ = true;
  integrity = 0.0f;
  ObstacleManager* registry = obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  if (registry) registry->Remove(*this);
  if (!gameObject()->activeInHierarchy())
    Object::Destroy(gameObject());
  else
    StartRoutine(DestroySequence());
}

Routine LightningRod::DestroySequence() {
  co_await WaitForSeconds(buildupDelay + ballLightningDelay + disperseElectricityDelay);
  Object::Destroy(gameObject());
}

void LightningRod::DescribeType(Reflect::TypeBuilder<LightningRod>& t) {
  t.Base<Component>();
  t.Field("obstacleManager", &LightningRod::obstacleManager);
  t.Field("world", &LightningRod::world);
  t.Field("buildingManager", &LightningRod::buildingManager);
  t.Field("shatterTool", &LightningRod::shatterTool);
  t.Field("influenceRadius", &LightningRod::influenceRadius);
  t.Field("height", &LightningRod::height);
  t.Field("minHeight", &LightningRod::minHeight);
  t.Field("buildupDelay", &LightningRod::buildupDelay);
  t.Field("ballLightningDelay", &LightningRod::ballLightningDelay);
  t.Field("disperseElectricityDelay", &LightningRod::disperseElectricityDelay);
  t.Field("tipCheckTime", &LightningRod::tipCheckTime);
  t.Field("tipAngle", &LightningRod::tipAngle);
  t.Field("maxIntegrity", &LightningRod::maxIntegrity);
  t.Field("disperseElectricity", &LightningRod::disperseElectricity);
}
