/*
 * Keeps running counts of destroyed buildings for the objectives that need a number of them.
 * Objectives register maxima through SetTarget; the building manager's removal event then drives
 * OnBuildingRemoved, which splits the last damage into kinds and passes each to Increment. That
 * raises the open entries of the kind and fires OnTargetReached for those that are full. Start
 * empties the table, so maxima must be registered after it.
 */
#include "play/objectives/DestructionProgressTracker.h"

#include <string>

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/EnumOrder.h"
#include "foundation/util/CollectionExtensions.h"
#include "play/state/GameState.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

std::vector<DamageType> DestructionProgressTracker::Flags(DamageType value) {
  return CollectionExtensions::GetFlags(value);
}

// Indexing a kind creates its empty list, so the table holds each kind even before anything is
// registered. The total of destroyed buildings is not touched.
void DestructionProgressTracker::Reset() {
  targets.clear();
  for (DamageType kind : EnumMembersInOrder<DamageType>()) targets[kind];
}

// Flags puts None in front of every value; it is skipped here unless asked for, or a maximum for
// one kind would also count all buildings. The count starts at 0, so earlier losses don't matter.
void DestructionProgressTracker::SetTarget(int value, DamageType damageType) {
  for (DamageType flag : Flags(damageType)) {
    if (flag == DamageType::None && damageType != DamageType::None) continue;
    Log::Info("Registering {0} destruction maximum {1}", Reflect::EnumName(flag), value);
    targets[flag].emplace_back(value, 0);
  }
}

// Walking backwards keeps the erase from shifting entries still to be visited. With a maximum of 3
// and a count of 2, this call makes 3, drops the entry and announces it. The maximum is copied
// first because erasing invalidates the reference.
void DestructionProgressTracker::Increment(DamageType damageType) {
  auto list = targets.find(damageType);
  if (list == targets.end()) return;
  std::vector<Entry>& entries = list->second;
  for (size_t i = entries.size(); i-- > 0;) {
    Entry& e = entries[i];
    if (++e.second < e.first) continue;
    const int maximum = e.first;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    OnTargetReached.Invoke(damageType, maximum);
  }
}

int DestructionProgressTracker::GetCount(DamageType damageType, int target) const {
  auto list = targets.find(damageType);
  if (list == targets.end()) return 0;
  for (const Entry& e : list->second)
    if (e.first == target) return e.second;
  return 0;
}

// The total rises by one per building, before any maximum is announced, so listeners read the new
// total. A building last hit by two kinds makes three Increment calls: None and both kinds.
void DestructionProgressTracker::OnBuildingRemoved(City::SimpleBuildingBehaviour* building) {
  if (!building) return;
  if (const GameState* state = gameState.Get(); state && state->IsGameEndComplete()) return;
  destroyedBuildingCount.SetValue(destroyedBuildingCount.Value() + 1);
  for (DamageType flag : Flags(building->LastDamageType())) Increment(flag);
}

void DestructionProgressTracker::Start() { Reset(); }

void DestructionProgressTracker::OnEnable() {
  subscribedTo_ = Buildings();
  if (City::BuildingManager* m = subscribedTo_.Get())
    removedToken_ = m->OnBuildingRemoved.Add(this, &DestructionProgressTracker::OnBuildingRemoved);
}

// Unsubscribes from the manager remembered in OnEnable, even if the authored handle has changed
// since.
void DestructionProgressTracker::OnDisable() {
  if (City::BuildingManager* m = subscribedTo_.Get()) m->OnBuildingRemoved.Remove(removedToken_);
  subscribedTo_ = nullptr;
  removedToken_ = 0;
}

City::BuildingManager* DestructionProgressTracker::Buildings() const {
  return buildingManager.IsAlive() ? buildingManager.Get() : DependencyLocator::Locate<City::BuildingManager>().Get();
}

void DestructionProgressTracker::DescribeType(Reflect::TypeBuilder<DestructionProgressTracker>& t) {
  t.Base<Component>();
  t.Field("gameState", &DestructionProgressTracker::gameState);
  t.Field("buildingManager", &DestructionProgressTracker::buildingManager);
  t.Field("destroyedBuildingCount", &DestructionProgressTracker::destroyedBuildingCount);
  t.EventMember("OnTargetReached", &DestructionProgressTracker::OnTargetReached);
}

REGISTER_TYPE(DestructionProgressTracker)
