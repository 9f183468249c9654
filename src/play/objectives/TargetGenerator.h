#pragma once
// Chooses a level's target buildings and registers them with the target
// tracker. Typed targets are placed where the city's defenses of their kind
// make them hard to reach (best at three quarters of a defense's reach),
// targets of damage kinds that cannot share a blow are kept apart, buildings
// that a nearby explosion could bring down by chance are never chosen, and
// a plain random draw stands in when the placement rules find nothing.
//
// Every draw goes through the seeded engine random and every list is walked
// in registration order, so a level replays with the same targets.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/objectives/Generator.h"

class ObstacleManager;
class TargetProgressTracker;
namespace City {
class BuildingManager;
class ExplosionManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;
}  // namespace City

class TargetGenerator;

// The targets of one walk, drawn one at a time as the walk goes on: each
// is registered before the next is chosen, so later choices see it. Each
// walk (each begin) draws afresh, with its own pools, and registers further
// targets.
class TargetSet {
 public:
  struct Request {
    int targetCount = 0;
    TargetRules targetRules = TargetRules::MatchDefenses;
    DamageType allowedTargetTypes = DamageType::None;
    bool forceCloseTargets = false;
    bool prioritizeLandmarks = false;
  };
  TargetSet(TargetGenerator& generator, Request request) : generator_(&generator), request_(request) {}

  Generator<City::SimpleBuildingBehaviour*>::iterator begin();
  std::default_sentinel_t end() const { return {}; }

 private:
  TargetGenerator* generator_;
  Request request_;
  std::optional<Generator<City::SimpleBuildingBehaviour*>> walk_;
};

class TargetGenerator : public Component {
 public:
  // --- Authored (the scene's services when not set) ---
  Handle<TargetProgressTracker> targetProgressTracker;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<::ObstacleManager> obstacleManager;
  Handle<City::ExplosionManager> explosionManager;
  float minimumTargetSeparation = 10.0f;  // world units, along the ground

  TargetSet GenerateTargetSet(int targetCount, TargetRules targetRules, DamageType allowedTargetTypes,
                              bool forceCloseTargets, bool prioritizeLandmarks) {
    return TargetSet(*this, {targetCount, targetRules, allowedTargetTypes, forceCloseTargets, prioritizeLandmarks});
  }
  // Walks the whole set at once; the number of targets actually drawn.
  int DrawTargets(int targetCount, TargetRules targetRules, DamageType allowedTargetTypes, bool forceCloseTargets,
                  bool prioritizeLandmarks);
  // Chooses, registers and returns one target requiring `damageType`.
  bool TryAddTarget(DamageType damageType, City::SimpleBuildingBehaviour*& building);
  // No registered target of an incompatible kind within the separation.
  bool IsSeparate(const Vector3& position, DamageType damageType) const;
  static bool TargetTypesAreCompatable(DamageType a, DamageType b);
  // Each building once, scene buildings left out.
  std::vector<City::SimpleBuildingBehaviour*> GetNearbyBuildings(const Vector3& position, float radius) const;
  // What an explosive building's blast could reach, itself included
  // (a building may appear more than once).
  std::vector<City::SimpleBuildingBehaviour*> GetExplosionProneBuildings() const;
  // How much a building at distance d from a defense of reach R is worth
  // as a typed target: 1 at three quarters of the reach, 0.25 at the
  // defense, 0.75 at the edge.
  static float PlacementWeight(float d, float R);

  TargetProgressTracker* Tracker() const;
  City::WorldBehaviour* World() const;
  City::BuildingManager* Buildings() const;
  ::ObstacleManager* Obstacles() const;
  City::ExplosionManager* Explosions() const;

  static void DescribeType(Reflect::TypeBuilder<TargetGenerator>& t);

 protected:
  void OnValidate() override;

 private:
  friend class TargetSet;
  Generator<City::SimpleBuildingBehaviour*> Walk(TargetSet::Request request);
  std::vector<City::SimpleBuildingBehaviour*> Candidates(DamageType damageType) const;
  City::SimpleBuildingBehaviour* PlaceTyped(DamageType damageType,
                                            const std::vector<City::SimpleBuildingBehaviour*>& candidates) const;
  City::SimpleBuildingBehaviour* PlaceProtected(const std::vector<City::SimpleBuildingBehaviour*>& candidates) const;
  City::SimpleBuildingBehaviour* BruteForce(DamageType damageType,
                                            std::vector<City::SimpleBuildingBehaviour*> candidates) const;
  City::SimpleBuildingBehaviour* CloseTarget() const;
};
