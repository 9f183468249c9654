/*
 * Keeps the overload state of a defense: a meter that Fill works on while the ring emits and that
 * drains while it does not. Each fixed step takes one of two paths, chosen by
 * DisableWhenOverwhelmed: the breakable one moves the meter and shows it on the pin, the
 * unbreakable one clears it and shows the Infinite overlay. A strike forces the breakable path
 * until the meter has drained. Counted shares out disasters, so that overlapping defenses do not
 * count the same one twice.
 */
#include "disasters/defenses/OverwhelmableDefense.h"

#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"

namespace {
constexpr int MaxDefenseLevel = 4;
}

static City::BuildingManager* Buildings(const City::SimpleBuildingBehaviour& b) {
  if (City::BuildingManager* m = b.buildingManager.Get()) return m;
  return DependencyLocator::Locate<City::BuildingManager>().Get();
}

int OverwhelmableDefense::DefenseLevel() const {
  const City::BuildingManager* b = Buildings(*this);
  // Without a building manager the level is 0, which leaves the defense breakable.
  return b ? b->defenseLevel.Value() : 0;
}

float OverwhelmableDefense::DamageModifier() const {
  const City::BuildingManager* b = Buildings(*this);
  return b ? b->DamageModifier() : 1.0f;
}

bool OverwhelmableDefense::DisableWhenOverwhelmed() const {
  // Levels 0 to 3 can be overwhelmed; level 4 only while a strike's forceDisable holds. Where
  // MayBeOverwhelmed() is false, neither matters.
  return MayBeOverwhelmed() && (DefenseLevel() < MaxDefenseLevel || forceDisable);
}

void OverwhelmableDefense::HandleStrike(int /*category*/) {
  forceDisable = true;
  // A full meter makes the outage last a whole drain, because FixedUpdate lifts disabled on this
  // path only when the meter reaches zero.
  Meter() = MeterFull();
  disabled.SetValue(true);
  if (PinView* pin = pinView.Get()) pin->Show(true, PinView::OverlayType::Disabled);
}

void OverwhelmableDefense::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  float& meter = Meter();
  PinView* pin = pinView.Get();
  const bool working = RingEmitting();
  if (DisableWhenOverwhelmed()) {
    if (working) {
      Fill(dt);
    } else {
      // A full meter drains in EmptyTime() seconds: with 10 full, 5 seconds and steps of 0.02,
      // each step takes 0.04 and 250 steps empty it.
      meter -= MeterFull() * dt / EmptyTime();
      if (meter <= 0.0f) {
        meter = 0.0f;
        disabled.SetValue(false);
        // Cleared together with disabled, so a level 4 defense returns to the unbreakable path on
        // the next step.
        forceDisable = false;
      }
    }
    if (pin) pin->SetFill(meter / MeterFull(), disabled.Value());
    return;
  }
  // Unbreakable: the pin shows the Infinite overlay while the defense works
  // and hides a moment after it stops.
  const bool visible = pin && pin->Visible();
  const float now = Time::time();
  // True when the pin disagrees with the working state and the hold time is over. A leftover meter
  // or disabled flag from the breakable path skips the hold and resets at once.
  if ((visible == !working && now > pinHideTime) || meter > 0.0f || disabled.Value()) {
    meter = 0.0f;
    disabled.SetValue(false);
    pinHideTime = now + pinMinHoldTime;
    if (pin) pin->Show(working, PinView::OverlayType::Infinite);
  } else if (visible && working) {
    // Pushed forward while working: with a hold of 2, a defense last working at 10 hides its pin
    // only after 12.
    pinHideTime = now + pinMinHoldTime;
  }
}

DisasterManager* OverwhelmableDefense::Disasters(const Handle<DisasterManager>& field) const {
  if (DisasterManager* d = field.Get()) return d;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

std::vector<std::pair<Disaster*, float>> OverwhelmableDefense::Counted(DisasterManager* disasters) const {
  std::vector<std::pair<Disaster*, float>> counted;
  if (!disasters) return counted;
  const ObstacleManager* registry = obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  const Vector3 here = Position();
  for (Disaster* d : disasters->GetNearby(DisasterType(), here, InfluenceRadius())) {
    const Vector3 there = d->transform().position();
    // Only the closest covering working defense counts a disaster.
    if (registry && registry->GetClosest(DisasterType(), there, true, true) != this) continue;
    if (!registry) continue;
    // Height is ignored: 3 along x and 4 along z give 5.
    const float dx = there.x - here.x, dz = there.z - here.z;
    counted.emplace_back(d, std::sqrt(dx * dx + dz * dz));
  }
  return counted;
}

void OverwhelmableDefense::DescribeType(Reflect::TypeBuilder<OverwhelmableDefense>& t) {
  t.Base<ObstacleBuilding>();
  t.Field("pinView", &OverwhelmableDefense::pinView);
  t.Field("pinMinHoldTime", &OverwhelmableDefense::pinMinHoldTime);
}
