/*
 * Keeps the prevailing wind and derives the wandering current wind from it. The prevailing
 * direction comes from a random heading at Start, from a line fitted through building positions
 * once initialized turns true, or from outside through the observable. A routine waits a random
 * time, then sets currentWind to a slightly turned copy of the prevailing wind, and repeats while
 * the component is active.
 */
#include "disasters/wind/WindState.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/WindFitBuildings.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

void WindState::Start() {
  // Turns the forward axis around the vertical, so the result is horizontal with length 1. Without
  // randomize the wind stays as it was until something sets it.
  if (randomize)
    prevailingWind.SetValue(Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up()) * Vector3::forward());
  started_ = true;
  changes_ = StartRoutine(ChangeSequence());
}

void WindState::OnEnable() {
  initializedToken_ = initialized.OnValueChanged.Add([this](bool v) { HandleInitialized(v); });
  // Re-enabled after its start: the changes go on.
  if (started_) {
    // The old routine may still be in its wait from before the disable. Without this stop it would
    // find the component active again and run beside the new one.
    StopRoutine(changes_);
    changes_ = StartRoutine(ChangeSequence());
  }
}

void WindState::OnDisable() { initialized.OnValueChanged.Remove(initializedToken_); }

Routine WindState::ChangeSequence() {
  while (isActiveAndEnabled()) {
    co_await WaitForSeconds(changeDirectionRange.Random());
    if (!isActiveAndEnabled()) co_return;
    const float turn = Random::Range(-changeDirectionDelta, changeDirectionDelta);
    // The turn starts from the prevailing wind, not the last current wind, so deviations do not
    // add up. With a delta of 10, a prevailing heading of 90 gives 80 to 100.
    currentWind = Quaternion::AngleAxis(turn, Vector3::up()) * prevailingWind.Value();
  }
}

// cityCore should be set before initialized turns true, because the fit reads it at that moment to
// choose which way the line points.
void WindState::HandleInitialized(bool value) {
  if (value && bestFit) FitToBuildings(FitPositions());
}

// An objective's list is used as it is, even when empty; buildings are consulted only when no
// objective is found.
std::vector<Vector3> WindState::FitPositions() const {
  if (const auto* objective = DependencyLocator::Locate<IWindFitBuildings>().Get())
    return objective->FitBuildingPositions();
  std::vector<Vector3> out;
  const City::BuildingManager* b = buildingManager.Get();
  if (!b) b = DependencyLocator::Locate<City::BuildingManager>().Get();
  if (b)
    for (const City::SimpleBuildingBehaviour* building : b->Buildings())
      out.push_back(building->transform().position());
  return out;
}

void WindState::FitToBuildings(const std::vector<Vector3>& positions) {
  // Sums for a regression of z on x, held in double because products of coordinates grow quickly.
  // The flags catch inputs for which the slope is undefined.
  double sxz = 0, sxx = 0, sx = 0, sz = 0;
  bool distinct = false;
  bool oneX = true;
  for (const Vector3& p : positions) {
    sxz += static_cast<double>(p.x) * p.z;
    sxx += static_cast<double>(p.x) * p.x;
    sx += p.x;
    sz += p.z;
    const Vector3& first = positions.front();
    if (p.x != first.x || p.z != first.z) distinct = true;
    if (p.x != first.x) oneX = false;
  }
  const double n = static_cast<double>(positions.size());
  Vector3 direction;
  if (!distinct) {
    direction = Vector3::zero();  // no line through fewer than two points
  } else if (oneX) {
    direction = Vector3(0.0f, 0.0f, 1.0f);  // a line along z has no slope in x
  } else {
    const double denominator = sxx * n - sx * sx;
    // For the points (0, 0) and (10, 20), this is (200 * 2 - 20 * 10) / (100 * 2 - 10 * 10) = 2,
    // giving the direction (1, 0, 2) before normalizing.
    const double m = denominator == 0.0 ? 0.0 : (sxz * n - sz * sx) / denominator;
    direction = Vector3(1.0f, 0.0f, static_cast<float>(m)).normalized();
  }
  const City::WorldBehaviour* w = world.Get();
  if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
  // A fitted line has no front or back. Without a world or a city core the direction keeps its
  // initial sign, toward positive x, or positive z for a line along z.
  if (w && cityCore && direction != Vector3::zero()) {
    const Vector3 core = w->GetWorldPositionFromTile(static_cast<int>(cityCore->x), static_cast<int>(cityCore->y));
    Vector3 reference = core - w->Center();
    reference.y = 0.0f;
    // Flips the line when it points away from the core: direction (1, 0, 0) with the core at (-30,
    // 0, 5) from the centre becomes (-1, 0, 0). Exactly 90 degrees is left alone.
    if (reference != Vector3::zero() && Vector3::Angle(direction, reference) > 90.0f) direction = -direction;
  }
  direction = direction.normalized();
  if (direction == Vector3::zero()) {
    Log::Error("Invalid wind direction");
    return;
  }
  prevailingWind.SetValue(direction);
}

void WindState::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!(changeDirectionRange.min > 0.0f) || changeDirectionRange.min > changeDirectionRange.max)
    Log::Error("{0}: WindState.changeDirectionRange must be positive and ascending ({1}..{2})", where,
               changeDirectionRange.min, changeDirectionRange.max);
  if (!(windSpeed > 0.0f)) Log::Error("{0}: WindState.windSpeed must be above 0 ({1})", where, windSpeed);
}

void WindState::DescribeType(Reflect::TypeBuilder<WindState>& t) {
  t.Base<Component>();
  t.Field("changeDirectionRange", &WindState::changeDirectionRange);
  t.Field("changeDirectionDelta", &WindState::changeDirectionDelta);
  t.Field("randomize", &WindState::randomize);
  t.Field("bestFit", &WindState::bestFit);
  t.Field("windSpeed", &WindState::windSpeed);
  t.Field("prevailingWind", &WindState::prevailingWind).serialized = false;
  t.Field("initialized", &WindState::initialized).serialized = false;
  t.Field("currentWind", &WindState::currentWind).serialized = false;
  t.Field("world", &WindState::world);
  t.Field("buildingManager", &WindState::buildingManager);
}

REGISTER_TYPE(WindState)

WindState* WindState::Find(Handle<WindState>& field) {
  // Writes the result back into the caller's field, so later calls skip the lookup. While no wind
  // state is found, each call searches again and returns null.
  if (!field.Get()) field = DependencyLocator::Locate<WindState>();
  return field.Get();
}

REFLECT_INSTANTIATE(WindState)
