/*
 * Watches the count of burning tiles and sends an airplane when the fire grows past a threshold.
 * Two numbers are kept: airplanes in the air, raised by AddAirplane and lowered by Remove, and
 * airplanes the level has left, lowered by a loss.
 */
#include "disasters/defenses/FireResponseManager.h"

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "play/records/GameEnd.h"
#include "world/props/PropManager.h"

DisasterManager* FireResponseManager::Disasters() const {
  if (DisasterManager* d = disasterManager.Get()) return d;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

int FireResponseManager::AirplaneCount() {
  // The level's count of fire defenses is the number of airplanes; a level
  // that sets none has none.
  if (!airplaneCount) airplaneCount = 0;
  return *airplaneCount;
}

// Applies none of the launch conditions itself; those sit in OnFireCountChanged. An airplane
// counts as active only when the prop manager really returned one.
City::IAirplane* FireResponseManager::AddAirplane() {
  City::PropManager* props = propManager.Get();
  if (!props) props = DependencyLocator::Locate<City::PropManager>().Get();
  City::IAirplane* plane = props ? props->AddAirplane() : nullptr;
  if (plane) ++activeAirplaneCount;
  return plane;
}

// Must be called once for each airplane that leaves, or the active count stays above 0 and blocks
// the next launch. With 2 airplanes, a loss leaves 1, a normal departure 2.
void FireResponseManager::Remove(bool destroyed) {
  --activeAirplaneCount;
  if (!destroyed) return;
  SetAirplaneCount(AirplaneCount() - 1);
  Counter::Increment(Counter::Statistic::AirplanesDestroyed);
}

void FireResponseManager::OnEnable() {
  if (DisasterManager* d = Disasters()) {
    // Kept so that OnDisable takes the token back from the manager that issued it.
    listening_ = d;
    fireToken_ = d->fireTiles.OnValueChanged.Add([this](int count) { OnFireCountChanged(count); });
  }
}

void FireResponseManager::OnDisable() {
  if (DisasterManager* d = listening_.Get()) d->fireTiles.OnValueChanged.Remove(fireToken_);
  listening_ = nullptr;
}

void FireResponseManager::OnFireCountChanged(int count) {
  // Strictly more is needed: at the default of 10, 10 fires send nothing and 11 send one. A
  // refused launch is tried again only at the next change of the count.
  if (AirplaneCount() <= 0 || activeAirplaneCount > 0 || count <= respondToFireCount) return;
  if (const auto end = DependencyLocator::Locate<IGameEnd>(); end.Get() && end->IsGameEnded()) return;
  if (const DisasterManager* d = Disasters(); d && d->HasActiveSetpiece()) return;
  AddAirplane();
}

void FireResponseManager::OnValidate() {
  if (respondToFireCount < 0)
    Log::Error("{0}: FireResponseManager.respondToFireCount must not be negative", DataPlace(*this));
  if (airplaneCount && *airplaneCount < 0)
    Log::Error("{0}: FireResponseManager.airplaneCount must not be negative", DataPlace(*this));
}

void FireResponseManager::DescribeType(Reflect::TypeBuilder<FireResponseManager>& t) {
  t.Base<Component>();
  t.Field("obstacleManager", &FireResponseManager::obstacleManager);
  t.Field("disasterManager", &FireResponseManager::disasterManager);
  t.Field("propManager", &FireResponseManager::propManager);
  t.Field("respondToFireCount", &FireResponseManager::respondToFireCount);
}

REGISTER_TYPE(FireResponseManager)
