#pragma once
// Counts the buildings that leave the city against registered maxima, per
// kind of damage: each removed building counts once for every kind in its
// last damage and once for None, so a maximum under None counts every
// building. A reached maximum is announced and dropped. Counting stops when
// the end of the game completes.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

class GameState;
namespace City {
class BuildingManager;
class SimpleBuildingBehaviour;
}  // namespace City

class DestructionProgressTracker : public Component {
 public:
  // [maximum, count]
  using Entry = std::pair<int, int>;

  // --- Authored ---
  Handle<GameState> gameState;
  Handle<City::BuildingManager> buildingManager;  // the scene's when not set

  // --- State ---
  Int destroyedBuildingCount{0};
  // Kept by kind, in the kinds' order.
  std::map<DamageType, std::vector<Entry>> targets;
  Event<DamageType, int> OnTargetReached;

  // Every kind with an empty list.
  void Reset();
  // One maximum per kind in `damageType` (None only for None itself).
  void SetTarget(int value, DamageType damageType);
  // One more building for one kind; the latest maximum counts first.
  void Increment(DamageType damageType);
  // The count of the first entry of the kind with that maximum; 0 when none
  // (also once it was reached).
  int GetCount(DamageType damageType, int target) const;
  // The kinds of a value in member order, None first and always.
  static std::vector<DamageType> Flags(DamageType value);

  City::BuildingManager* Buildings() const;
  static void DescribeType(Reflect::TypeBuilder<DestructionProgressTracker>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBuildingRemoved(City::SimpleBuildingBehaviour* building);
  Handle<City::BuildingManager> subscribedTo_;
  EventToken removedToken_ = 0;
};
