/*
 * Picks buildings to become targets and registers each with the progress tracker under a damage
 * type. For every slot the walk settles a type, then tries, where the request asks for them, a
 * scene building or a building close to an existing target, and otherwise falls to the placement
 * rules. Those rules narrow the city's buildings to candidates, judge them by the defenses'
 * positions, and end in a plain random draw. The tracker is the shared state: a registered target
 * limits what later draws may choose, so each one is added before the next is sought.
 */
#include "play/objectives/TargetGenerator.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/CollectionExtensions.h"
#include "foundation/util/PhysicsHelpers.h"
#include "play/objectives/TargetProgressTracker.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/ExplosionManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using TargetBuilding = City::SimpleBuildingBehaviour;
using TargetBuildingSet = std::unordered_set<const TargetBuilding*>;

// True only when all bits of flag are set in value, so a mixed mask that contains the flag passes
// too.
bool TargetHasFlag(DamageType value, DamageType flag) {
  return (static_cast<int>(value) & static_cast<int>(flag)) == static_cast<int>(flag);
}

std::string TargetTypeName(DamageType type) {
  return type == Constants::AnyDamageType ? "Any" : std::string(Reflect::EnumName(type));
}

// Removes, keeping the order of what stays.
void TargetRemoveAll(std::vector<TargetBuilding*>& list, const TargetBuildingSet& drop) {
  std::erase_if(list, [&drop](const TargetBuilding* b) { return drop.contains(b); });
}

}  // namespace

// --- The walk ---

Generator<City::SimpleBuildingBehaviour*>::iterator TargetSet::begin() {
  // The walk is lazy, so targets are drawn as the loop advances and not when the set is made.
  // walk_ owns the running coroutine, which means the set must outlive its iterators, and a second
  // begin() replaces the first walk and draws further targets.
  walk_.emplace(generator_->Walk(request_));
  return walk_->begin();
}

// Registers each target before yielding it, so a caller that stops early keeps the targets drawn
// so far. A slot for which no building is found yields nothing, and the walk may give fewer than
// targetCount.
Generator<City::SimpleBuildingBehaviour*> TargetGenerator::Walk(TargetSet::Request request) {
  TargetProgressTracker* tracker = Tracker();
  City::BuildingManager* buildings = Buildings();
  if (!tracker || !buildings) {
    Log::Error("{0}: TargetGenerator.{1} is missing; no targets are drawn", DataPlace(*this),
               tracker ? "buildingManager" : "targetProgressTracker");
    co_return;
  }
  // The pools, made at the first step of the walk.
  std::vector<IObstacle*> defensePool;
  if (::ObstacleManager* obstacles = Obstacles())
    for (IObstacle* d : obstacles->GetAllObstacles(true)) {
      const int damage = static_cast<int>(Helpers::GetDamageType(d->DisasterType()));
      // Keeps a defense only if its damage has no bit outside the allowed types: with Water and
      // Fire allowed, a defense against Wind leaves its bit over and is skipped.
      if ((damage & ~static_cast<int>(request.allowedTargetTypes)) == 0) defensePool.push_back(d);
    }
  std::vector<DamageType> typePool;
  // None is no real choice beside other types, so it enters the pool only when it is all that the
  // request allows.
  for (DamageType flag : CollectionExtensions::GetFlags(request.allowedTargetTypes))
    if (flag != DamageType::None || request.allowedTargetTypes == DamageType::None) typePool.push_back(flag);
  std::vector<TargetBuilding*> landmarkPool;
  for (const Handle<TargetBuilding>& h : buildings->SceneBuildings()) {
    TargetBuilding* b = h.Get();
    // Obstacles among the scene buildings are defenses, not landmarks, and buildings that are
    // already targets must not be registered twice.
    if (b && !dynamic_cast<IObstacle*>(b) && !tracker->IsTarget(*b)) landmarkPool.push_back(b);
  }

  for (int i = 0; i < request.targetCount; ++i) {
    DamageType type = DamageType::None;
    if (request.targetRules == TargetRules::Strict) {
      // Strict gives every target the whole mask, even when it combines several types.
      type = request.allowedTargetTypes;
    } else if (request.targetRules == TargetRules::MatchDefenses && !defensePool.empty()) {
      // The drawn defense leaves the pool, so each one sets the type of one target at most. With
      // two matching defenses and five targets, two types come from defenses and the other three
      // from typePool.
      type = Helpers::GetDamageType(CollectionExtensions::GetRandom(defensePool, true)->DisasterType());
    } else {
      type = CollectionExtensions::GetRandom(typePool);
    }

    if (request.prioritizeLandmarks && !landmarkPool.empty()) {
      TargetBuilding* candidate = nullptr;
      // Takes the first landmark whose flags exceed Breakable as a number; this is a comparison of
      // values, not a test of one bit. Pool order decides between several.
      auto firstSpecial = std::find_if(landmarkPool.begin(), landmarkPool.end(), [](const TargetBuilding* b) {
        return static_cast<int>(b->destructionFlags) > static_cast<int>(TargetBuilding::DestructionFlags::Breakable);
      });
      // The pool dates from the first step of the walk, and targets may have been added since, so
      // the tracker is asked again here and for the random draw below. If both fail, the slot goes
      // on to the other ways of choosing.
      if (firstSpecial != landmarkPool.end() && !tracker->IsTarget(**firstSpecial)) {
        candidate = *firstSpecial;
      } else {
        TargetBuilding* drawn = CollectionExtensions::GetRandom(landmarkPool);
        if (drawn && !tracker->IsTarget(*drawn)) candidate = drawn;
      }
      if (candidate) {
        // Landmarks skip the placement rules: neither the distance to other targets nor the
        // defenses are considered.
        tracker->AddTarget(*candidate, type);
        std::erase(landmarkPool, candidate);
        co_yield candidate;
        continue;
      }
    }

    // Closeness needs a target to measure from, so with an empty tracker the first one comes from
    // the normal placement below.
    if (request.forceCloseTargets && tracker->TargetCount() > 0) {
      if (TargetBuilding* close = CloseTarget()) {
        tracker->AddTarget(*close, type);
        co_yield close;
        continue;
      }
    }

    TargetBuilding* found = nullptr;
    if (TryAddTarget(type, found)) co_yield found;
  }
}

// Counting is what drives the lazy walk to its end, and with it the drawing. The result can be
// lower than targetCount.
int TargetGenerator::DrawTargets(int targetCount, TargetRules targetRules, DamageType allowedTargetTypes,
                                 bool forceCloseTargets, bool prioritizeLandmarks) {
  int drawn = 0;
  for ([[maybe_unused]] TargetBuilding* b :
       GenerateTargetSet(targetCount, targetRules, allowedTargetTypes, forceCloseTargets, prioritizeLandmarks))
    ++drawn;
  return drawn;
}

// Measures from the first target in the tracker's list, within twice the minimum separation, and
// does not apply the separation rule itself. The tracker must exist; Walk checks that before its
// first draw.
City::SimpleBuildingBehaviour* TargetGenerator::CloseTarget() const {
  TargetProgressTracker* tracker = Tracker();
  const std::vector<TargetBuilding*> registered = tracker->Targets();
  if (registered.empty()) return nullptr;
  std::vector<TargetBuilding*> near =
      GetNearbyBuildings(registered.front()->transform().position(), 2.0f * minimumTargetSeparation);
  std::erase_if(near, [tracker](const TargetBuilding* b) { return !b->IsComplete() || tracker->IsTarget(*b); });
  return CollectionExtensions::GetRandom(near);
}

// --- One target ---

std::vector<City::SimpleBuildingBehaviour*> TargetGenerator::Candidates(DamageType damageType) const {
  // Works on the full building list and collects what to drop in a set, so a building ruled out
  // for several reasons costs nothing extra. The tracker and the building manager must exist, as
  // TryAddTarget ensures.
  std::vector<TargetBuilding*> candidates = Buildings()->Buildings();
  TargetBuildingSet drop;
  for (TargetBuilding* b : Tracker()->Targets()) drop.insert(b);
  for (TargetBuilding* b : GetExplosionProneBuildings()) drop.insert(b);
  City::WorldBehaviour* w = World();
  const bool lowLying = TargetHasFlag(damageType, DamageType::Water);
  for (TargetBuilding* b : candidates) {
    if (!b->IsComplete()) drop.insert(b);
    // Water targets are low-lying.
    else if (lowLying && w && w->GetTileHeightOverWaterLineByKey(b->PositionKey()) > 1)
      drop.insert(b);
  }
  TargetRemoveAll(candidates, drop);
  return candidates;
}

// Favours buildings three quarters of the way out to the edge of a defense's reach. With R = 20, d
// = 15 weighs 1, d = 20 weighs 0.75 and d = 0 weighs 0.25, so no building in reach is ruled out. A
// reach of zero counts as the edge and gives 0.75.
float TargetGenerator::PlacementWeight(float d, float R) {
  const float t = R > 0.0f ? Mathf::Clamp01(d / R) : 1.0f;
  return 1.0f - std::abs(t - 0.75f);
}

City::SimpleBuildingBehaviour* TargetGenerator::PlaceTyped(DamageType damageType,
                                                           const std::vector<TargetBuilding*>& candidates) const {
  ::ObstacleManager* obstacles = Obstacles();
  // Every null from here, whether for no defenses, a mixed type or no separate building in reach,
  // sends TryAddTarget on to BruteForce.
  if (!obstacles) return nullptr;
  std::vector<IObstacle*> defenses;
  if (damageType == Constants::AnyDamageType) {
    defenses = obstacles->GetAllObstacles(true);
  } else if (TargetProgressTracker::IsSingleType(damageType)) {
    for (const Handle<IObstacle>& h : obstacles->GetObstacles(Helpers::GetDisasterType(damageType)))
      if (IObstacle* d = h.Get()) defenses.push_back(d);
  }
  // A mix of several kinds of damage is countered by no one defense.
  const TargetBuildingSet candidateSet(candidates.begin(), candidates.end());
  std::vector<WeightedValue<TargetBuilding*>> weighted;
  for (IObstacle* defense : defenses) {
    const Vector3 at = defense->Position();
    const float reach = defense->InfluenceRadius();
    for (TargetBuilding* b : GetNearbyBuildings(at, reach)) {
      const Vector3 position = b->transform().position();
      if (!candidateSet.contains(b) || !IsSeparate(position, damageType)) continue;
      // A building within reach of several defenses is entered once for each, which raises its
      // chance of being drawn.
      CollectionExtensions::Add(weighted, PlacementWeight(Helpers::BeelineDistance(position, at), reach), b);
    }
  }
  if (weighted.empty()) return nullptr;
  return CollectionExtensions::GetRandom(weighted);
}

// Used for targets of type None: picks evenly among the candidates that lie outside the reach of
// all the listed defenses. Without an obstacle manager every candidate stays open.
City::SimpleBuildingBehaviour* TargetGenerator::PlaceProtected(const std::vector<TargetBuilding*>& candidates) const {
  std::vector<TargetBuilding*> open = candidates;
  if (::ObstacleManager* obstacles = Obstacles()) {
    TargetBuildingSet defended;
    for (IObstacle* defense : obstacles->GetAllObstacles(false))
      for (TargetBuilding* b : GetNearbyBuildings(defense->Position(), defense->InfluenceRadius())) defended.insert(b);
    TargetRemoveAll(open, defended);
  }
  TargetBuilding* picked = nullptr;
  return CollectionExtensions::TryGetRandom(open, picked) ? picked : nullptr;
}

// Takes its candidates by value because it uses them up.
City::SimpleBuildingBehaviour* TargetGenerator::BruteForce(DamageType damageType,
                                                           std::vector<TargetBuilding*> candidates) const {
  Log::Info("no {0} target found using obstacle placement rules, defaulting to brute force",
            TargetTypeName(damageType));
  while (!candidates.empty()) {
    TargetBuilding* drawn = CollectionExtensions::GetRandom(candidates, true);
    // The draw has already removed the building, so an empty list means this was the last one, and
    // it is accepted even if it stands too close. Of three candidates that all fail the
    // separation, two are discarded and the third is returned; null comes only from an empty list.
    if (candidates.empty() || IsSeparate(drawn->transform().position(), damageType)) return drawn;
  }
  return nullptr;
}

// On failure building is null and nothing is registered; on success the target is already in the
// tracker.
bool TargetGenerator::TryAddTarget(DamageType damageType, City::SimpleBuildingBehaviour*& building) {
  building = nullptr;
  TargetProgressTracker* tracker = Tracker();
  if (!tracker || !Buildings()) {
    Log::Error("{0}: TargetGenerator.{1} is missing; no target is drawn", DataPlace(*this),
               tracker ? "buildingManager" : "targetProgressTracker");
    return false;
  }
  const std::vector<TargetBuilding*> candidates = Candidates(damageType);
  TargetBuilding* found =
      damageType == DamageType::None ? PlaceProtected(candidates) : PlaceTyped(damageType, candidates);
  if (!found) found = BruteForce(damageType, candidates);
  if (!found) return false;
  tracker->AddTarget(*found, damageType);
  building = found;
  return true;
}

// --- Placement rules ---

bool TargetGenerator::TargetTypesAreCompatable(DamageType a, DamageType b) {
  // None goes only with None, and this must be settled before the next line, which would otherwise
  // let Any match it.
  if (a == DamageType::None || b == DamageType::None) return a == b;
  if (a == b || a == Constants::AnyDamageType || b == Constants::AnyDamageType) return true;
  auto windWith = [](DamageType x, DamageType y) {
    return x == DamageType::Wind && (y == DamageType::Water || y == DamageType::Fire);
  };
  // Wind goes with Water or Fire in either order, while Water and Fire exclude each other. Masks
  // are compared whole, so Wind and Fire combined does not match plain Fire.
  return windWith(a, b) || windWith(b, a);
}

// Only targets of an incompatible type keep their distance; compatible ones may stand side by
// side. A distance of exactly minimumTargetSeparation is enough.
bool TargetGenerator::IsSeparate(const Vector3& position, DamageType damageType) const {
  TargetProgressTracker* tracker = Tracker();
  if (!tracker) return true;
  for (TargetBuilding* target : tracker->Targets()) {
    if (TargetTypesAreCompatable(tracker->GetTargetType(*target), damageType)) continue;
    if (Helpers::BeelineDistance(target->transform().position(), position) < minimumTargetSeparation) return false;
  }
  return true;
}

std::vector<City::SimpleBuildingBehaviour*> TargetGenerator::GetNearbyBuildings(const Vector3& position,
                                                                                float radius) const {
  std::vector<TargetBuilding*> found = PhysicsHelpers::OverlapSphere<TargetBuilding>(
      position, radius, 1 << static_cast<int>(Constants::Layers::Building));
  // Scene buildings are removed here, so they cannot become close targets or be picked by a
  // defense's reach.
  std::erase_if(found, [](const TargetBuilding* b) { return b->isSceneBuilding; });
  return found;
}

// Collects the buildings within the blast radius of each explosive one, so Candidates can leave
// them out. Overlapping blasts list a building more than once, which the caller's set absorbs. If
// either manager is absent the list is empty and the rule does not apply.
std::vector<City::SimpleBuildingBehaviour*> TargetGenerator::GetExplosionProneBuildings() const {
  std::vector<TargetBuilding*> prone;
  City::BuildingManager* buildings = Buildings();
  City::ExplosionManager* explosions = Explosions();
  if (!buildings || !explosions) return prone;
  for (TargetBuilding* b : buildings->Buildings()) {
    if ((static_cast<int>(b->destructionFlags) & static_cast<int>(TargetBuilding::DestructionFlags::Explosive)) == 0)
      continue;
    for (TargetBuilding* near :
         GetNearbyBuildings(b->transform().position(), explosions->GetExplosionRadius(b->category)))
      prone.push_back(near);
  }
  return prone;
}

// --- Services ---

TargetProgressTracker* TargetGenerator::Tracker() const { return targetProgressTracker.Get(); }

// An assigned handle that is alive wins; otherwise the locator is asked on each call. The tracker
// above has no such fallback and must be assigned.
City::WorldBehaviour* TargetGenerator::World() const {
  return world.IsAlive() ? world.Get() : DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

City::BuildingManager* TargetGenerator::Buildings() const {
  return buildingManager.IsAlive() ? buildingManager.Get() : DependencyLocator::Locate<City::BuildingManager>().Get();
}

::ObstacleManager* TargetGenerator::Obstacles() const {
  return obstacleManager.IsAlive() ? obstacleManager.Get() : DependencyLocator::Locate<::ObstacleManager>().Get();
}

City::ExplosionManager* TargetGenerator::Explosions() const {
  return explosionManager.IsAlive() ? explosionManager.Get()
                                    : DependencyLocator::Locate<City::ExplosionManager>().Get();
}

void TargetGenerator::OnValidate() {
  if (!targetProgressTracker.IsAssigned())
    Log::Error("{0}: TargetGenerator.targetProgressTracker is missing", DataPlace(*this));
  // Written as a negated comparison so that NaN is reported as well as negative values. The value
  // itself is left unchanged.
  if (!(minimumTargetSeparation >= 0.0f))
    Log::Error("{0}: TargetGenerator.minimumTargetSeparation is {1}; it must not be negative", DataPlace(*this),
               minimumTargetSeparation);
}

void TargetGenerator::DescribeType(Reflect::TypeBuilder<TargetGenerator>& t) {
  t.Base<Component>();
  t.Field("targetProgressTracker", &TargetGenerator::targetProgressTracker);
  t.Field("world", &TargetGenerator::world);
  t.Field("buildingManager", &TargetGenerator::buildingManager);
  t.Field("obstacleManager", &TargetGenerator::obstacleManager);
  t.Field("explosionManager", &TargetGenerator::explosionManager);
  t.Field("minimumTargetSeparation", &TargetGenerator::minimumTargetSeparation);
}
REGISTER_TYPE(TargetGenerator)
