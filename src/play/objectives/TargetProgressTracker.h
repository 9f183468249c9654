#pragma once
// The level's target buildings, each with the damage it must be destroyed
// by (None: a building to protect; 31: any damage). Each target gets an
// arrow over it; when a target leaves the city the tracker announces its
// own verdict and folds it into `result`: a failed target fails the whole,
// and the whole passes once only protected targets (or none) are left.
//
// Targets are kept in registration order, so that everything that walks
// them (the checklist, the wind fit, the replay of a level) sees the same
// order every run.
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/TargetProgressTrackerRecord.h"

class EffectManager;
namespace City {
class BuildingManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;
}  // namespace City

class TargetProgressTracker : public Component, public TargetProgressTrackerRecord {
 public:
  // --- Authored (the scene's services when not set) ---
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<::EffectManager> effectManager;

  // --- State ---
  ObservableResult result{Result::Wait};

  int TargetCount() const { return static_cast<int>(targets_.size()); }
  // In registration order.
  std::vector<City::SimpleBuildingBehaviour*> Targets() const;
  // Whether a target asks for exactly one kind of damage; worked out at the
  // first read and kept for the rest of the level, across Reset too.
  bool HasTypedTargets();
  bool IsTarget(const City::SimpleBuildingBehaviour& building) const override { return Find(building) != nullptr; }

  // Throws for a building that is already a target.
  void AddTarget(City::SimpleBuildingBehaviour& building, DamageType damageType) override;
  ObservableResult& TrackedResult() override { return result; }
  // Throws for a building that is not a target.
  DamageType GetTargetType(const City::SimpleBuildingBehaviour& building) const;
  void Reset();

  // How the destruction of a target that required `required` ends, given
  // the damage that last hit it.
  static Result Verdict(DamageType required, DamageType lastDamage);
  // Exactly one of the five kinds of damage.
  static bool IsSingleType(DamageType type);

  City::WorldBehaviour* World() const;
  City::BuildingManager* Buildings() const;
  ::EffectManager* Effects() const;

  static void DescribeType(Reflect::TypeBuilder<TargetProgressTracker>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  using Entry = std::pair<Handle<City::SimpleBuildingBehaviour>, DamageType>;
  const Entry* Find(const City::SimpleBuildingBehaviour& building) const;
  void OnBuildingRemoved(City::SimpleBuildingBehaviour* building);
  void ShowArrow(City::SimpleBuildingBehaviour& building, DamageType damageType);

  std::vector<Entry> targets_;
  std::optional<bool> hasTypedTargets_;
  Handle<City::BuildingManager> subscribedTo_;
  EventToken removedToken_ = 0;
};
