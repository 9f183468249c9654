#pragma once
// The arcade: endless destruction for points. Every building that falls
// counts; quick successions (combos) show "+n" popups and earn a strike at
// every tenth link; the city's defense level rises with the count; the kind
// of damage that has destroyed most is answered by spawning the defense
// that counters it; and power-up billboards keep coming while a power-up
// can still help. The game is won when the city's growth schedule runs
// empty (or by the set-piece disaster, which ends an arcade game itself).
#include <map>

#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/records/ArcadePopupScale.h"

class DisasterManager;
class EffectManager;
class FireResponseManager;
class ObstacleManager;
class PlayerController;
namespace City {
class CityGenerator;
class PropManager;
}  // namespace City

class ArcadeObjectiveManager : public ObjectiveManager, public ArcadePopupScale {
 public:
  // --- Authored (the scene's services when not set) ---
  Handle<City::CityGenerator> cityGenerator;
  Handle<::ObstacleManager> obstacleManager;
  Handle<FireResponseManager> fireResponseManager;
  Handle<::DisasterManager> disasterManager;
  Handle<City::PropManager> propManager;
  Handle<::EffectManager> effectManager;
  Handle<PlayerController> playerController;

  // --- Tuning ---
  float comboTime = 2.5f;  // seconds within which the next destruction continues the combo
  bool addBonusStrikesForCombos = true;
  int bonusStrikeCombo = 10;
  int levelUpBuildingCount = 150;  // destroyed buildings per defense level
  int obstacleDestroyedValue = 10;
  int spawnObstacleBuildingCountMax = 50;
  int spawnObstacleBuildingCountMin = 10;
  int spawnObstacleBuildingCountDecrement = 5;
  float maxTimeBeforeSpawningNewObstacle = 30.0f;
  float spawnPowerupsTimer = 10.0f;
  // maxPopupScale: the base's, 5.

  // --- State ---
  Int destroyedBuildingCount{0};  // the arcade score
  int highestCombo = 0;
  int destroyedBuildingCombo = 0;
  float comboTimer = 0.0f;
  // Weighted destructions per damage type since a defense last answered it,
  // and the tally each needs for the next answer.
  std::map<DamageType, int> destroyedBuildingDamageCount;
  std::map<DamageType, int> spawnObstacleBuildingCount;

  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Arcade; }
  DetailedObjectiveType DetailedObjective() const override { return DetailedObjectiveType::Arcade; }
  void Initialize(const LevelConfiguration&) override {}
  void CalculateEndConditions() override {}

  // The power-ups the player could still take, over every upgrade.
  int PowerupOpportunityCount() const;
  // The defense that counters the damage (Fire: one more airplane while
  // none is left, else a lightning defense; anything else: a factory).
  ::DisasterType GetDefenseFromDamageType(DamageType damageType) const;
  // Whether a tally exceeds the threshold of `type` as it stands at the
  // call; `type` becomes the exceeding kind, else the kind with the largest
  // tally (None when nothing counts).
  bool DamageCountExceedsObstacleThreshold(DamageType& type) const;
  // The popup scale of a combo link.
  float PopupScale(int link) const;

  static void DescribeType(Reflect::TypeBuilder<ArcadeObjectiveManager>& t);

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Routine RampDefensesSequence();
  Routine SpawnPowerupsSequence();
  void OnBuildingRemoved(City::SimpleBuildingBehaviour* building);
  void OnTileStatistics();
  // The game has ended or a set-piece disaster is running: the routines stop.
  bool IsOver() const;
  bool HasActiveSetpiece() const;

  City::BuildingManager* Buildings() const;
  City::CityGenerator* Generator() const;
  ::ObstacleManager* Obstacles() const;
  FireResponseManager* FireResponse() const;
  ::DisasterManager* Disasters() const;
  City::PropManager* Props() const;
  ::EffectManager* Effects() const;

  Handle<City::BuildingManager> subscribedBuildings_;
  Handle<GameState> subscribedState_;
  EventToken removedToken_ = 0, statisticsToken_ = 0;
};
