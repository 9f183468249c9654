/*
 * Judges each target building as it leaves the city and folds the verdicts into one result.
 * Targets come in through AddTarget and are erased when the building manager reports their
 * removal, so the list holds what is still to be destroyed or protected. Removals are heard only
 * while the component is enabled. A Fail outlasts later removals, but Reset or a new target to
 * destroy puts the result back to Wait.
 */
#include "play/objectives/TargetProgressTracker.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/EffectEnums.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

// Entries whose handle no longer yields a building are skipped, so this can be shorter than
// TargetCount().
std::vector<City::SimpleBuildingBehaviour*> TargetProgressTracker::Targets() const {
  std::vector<City::SimpleBuildingBehaviour*> out;
  out.reserve(targets_.size());
  for (const Entry& e : targets_)
    if (City::SimpleBuildingBehaviour* b = e.first.Get()) out.push_back(b);
  return out;
}

bool TargetProgressTracker::IsSingleType(DamageType type) {
  const int v = static_cast<int>(type);
  // Subtracting one and masking clears the lowest set bit, so zero is left only for a single kind:
  // 4 & 3 is 0, while 6 & 5 is 4.
  return v > 0 && v <= static_cast<int>(DamageType::Meteor) && (v & (v - 1)) == 0;
}

bool TargetProgressTracker::HasTypedTargets() {
  // An empty list answers false, and that false would then stick, so the first read belongs after
  // the targets are added.
  if (!hasTypedTargets_)
    hasTypedTargets_ =
        std::any_of(targets_.begin(), targets_.end(), [](const Entry& e) { return IsSingleType(e.second); });
  return *hasTypedTargets_;
}

// The pointer leads into targets_ and may dangle after an add, erase or clear; use it at once.
const TargetProgressTracker::Entry* TargetProgressTracker::Find(const City::SimpleBuildingBehaviour& building) const {
  for (const Entry& e : targets_)
    if (e.first.Get() == &building) return &e;
  return nullptr;
}

void TargetProgressTracker::AddTarget(City::SimpleBuildingBehaviour& building, DamageType damageType) {
  if (Find(building))
    throw std::invalid_argument("TargetProgressTracker.AddTarget: " + building.gameObject()->name() +
                                " is already a target");
  targets_.emplace_back(&building, damageType);
  // A target to destroy reopens a result that was already settled; a protected one leaves it as it
  // stands.
  if (damageType != DamageType::None) result.SetValue(Result::Wait);
  ShowArrow(building, damageType);
}

void TargetProgressTracker::ShowArrow(City::SimpleBuildingBehaviour& building, DamageType damageType) {
  ::EffectManager* effects = Effects();
  // Without an effect manager the building is still a target, only without an arrow.
  if (!effects) return;
  // The ground point below the building raised by its height, which puts the arrow at roof level.
  const Vector3 at = City::WorldSurface::PointOnGround(World(), building.transform().position()) +
                     Vector3::up() * static_cast<float>(building.height);
  WorldspaceArrow* arrow = effects->RequestEffect<WorldspaceArrow>(EffectType::PopupArrow, at);
  if (!arrow) return;
  arrow->target = &building;
  arrow->targetProgressTracker = this;
  if (!arrow->effectManager.IsAlive()) arrow->effectManager = effects;
  arrow->Play(damageType, TweenBase::Direction::Forward);
}

DamageType TargetProgressTracker::GetTargetType(const City::SimpleBuildingBehaviour& building) const {
  const Entry* e = Find(building);
  if (!e)
    throw std::out_of_range("TargetProgressTracker.GetTargetType: " + building.gameObject()->name() +
                            " is not a target");
  return e->second;
}

void TargetProgressTracker::Reset() {
  // Emptied before the result changes, so whoever hears of the Wait already sees no targets.
  targets_.clear();
  result.SetValue(Result::Wait);
}

// Each required kind must be in the last damage: 6 required and 2 dealt leaves 4, a Fail, while 7
// dealt leaves 0, a Pass. None is tested first because its empty mask would otherwise pass, and
// the any-damage mask next because it would otherwise demand all kinds in one blow.
Result TargetProgressTracker::Verdict(DamageType required, DamageType lastDamage) {
  if (required == DamageType::None) return Result::Fail;
  if (required == Constants::AnyDamageType) return Result::Pass;
  return (static_cast<int>(required) & ~static_cast<int>(lastDamage)) != 0 ? Result::Fail : Result::Pass;
}

void TargetProgressTracker::OnBuildingRemoved(City::SimpleBuildingBehaviour* building) {
  if (!building) return;
  auto it =
      std::find_if(targets_.begin(), targets_.end(), [building](const Entry& e) { return e.first.Get() == building; });
  if (it == targets_.end()) return;
  // Worked out before the erase, which invalidates the iterator.
  const Result verdict = Verdict(it->second, building->LastDamageType());
  // Gone from the list before the announcement, so a listener that calls GetTargetType for this
  // building gets the exception and must use the verdict it is handed.
  targets_.erase(it);
  OnTargetDestroyed.Invoke(*building, verdict);
  // After a failure further targets are still announced, but the result no longer moves.
  if (result.Value() == Result::Fail) return;
  if (verdict == Result::Fail) {
    result.SetValue(Result::Fail);
    return;
  }
  // Also true for an empty list. With one target to destroy and two protected, the right kill of
  // the first passes at once; losing a protected one afterwards still turns the Pass into a Fail.
  const bool onlyProtectedLeft =
      std::all_of(targets_.begin(), targets_.end(), [](const Entry& e) { return e.second == DamageType::None; });
  if (onlyProtectedLeft) result.SetValue(Result::Pass);
}

void TargetProgressTracker::OnEnable() {
  // Remembered because Buildings() may find another manager by the time OnDisable removes the
  // handler.
  subscribedTo_ = Buildings();
  if (City::BuildingManager* m = subscribedTo_.Get())
    removedToken_ = m->OnBuildingRemoved.Add(this, &TargetProgressTracker::OnBuildingRemoved);
}

void TargetProgressTracker::OnDisable() {
  if (City::BuildingManager* m = subscribedTo_.Get()) m->OnBuildingRemoved.Remove(removedToken_);
  subscribedTo_ = nullptr;
  removedToken_ = 0;
}

City::WorldBehaviour* TargetProgressTracker::World() const {
  // Looked up afresh on each call, so an authored object that has died gives way to the located
  // one.
  return world.IsAlive() ? world.Get() : DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

City::BuildingManager* TargetProgressTracker::Buildings() const {
  return buildingManager.IsAlive() ? buildingManager.Get() : DependencyLocator::Locate<City::BuildingManager>().Get();
}

::EffectManager* TargetProgressTracker::Effects() const {
  return effectManager.IsAlive() ? effectManager.Get() : DependencyLocator::Locate<::EffectManager>().Get();
}

void TargetProgressTracker::DescribeType(Reflect::TypeBuilder<TargetProgressTracker>& t) {
  t.Base<Component>();
  t.Field("world", &TargetProgressTracker::world);
  t.Field("buildingManager", &TargetProgressTracker::buildingManager);
  t.Field("effectManager", &TargetProgressTracker::effectManager);
  t.Field("result", &TargetProgressTracker::result);
  t.EventMember("OnTargetDestroyed", &TargetProgressTracker::OnTargetDestroyed);
}
REGISTER_TYPE(TargetProgressTracker)
