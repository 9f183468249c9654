#pragma once
// The target building of a destruction-challenge level. Its damage is
// scaled by a weakness, by the city's defense level and by a modifier that
// follows the size of the city; destroying it wins the level, the level
// timer running out loses (after a full heal). While the timer runs its
// repair cranes retract one by one, and a sprinkler puts out fires on it.
//
// A standing megastructure (integrity above 0) ignores outright destruction:
// a meteor or a displacement test cannot end it outside the damage rule.
// The level's services come through the play records interfaces; each is
// found in the scene when not set.
#include <vector>

#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropServices.h"

class DisasterManager;
class EffectManager;
class IGameEnd;
class IGrowthTracker;
class ILevelEvents;
class ILevelTimer;
class ISetpieceSequence;
class ObstacleManager;
class Rigidbody;
enum class GameEndType : int;

namespace City {
class CraneView;
class Sprinkler;
}  // namespace City

class Megastructure : public City::SimpleBuildingBehaviour, public City::IMegastructure {
 public:
  // --- Services (set at run time, else found in the scene) ---
  Handle<IGameEnd> gameState;
  Handle<ILevelTimer> gameTimer;
  Handle<IGrowthTracker> growthTracker;
  Handle<ISetpieceSequence> setpieceSequence;  // its closing scene, authored in its template
  Handle<ILevelEvents> levelEvents;
  Handle<ObstacleManager> obstacleManager;
  Handle<DisasterManager> disasterManager;
  Handle<::EffectManager> effectManager;

  // --- Authored ---
  // The object whose mesh breaks when it is destroyed (required).
  Handle<GameObject> body;
  std::vector<Handle<City::CraneView>> cranes;
  Handle<City::Sprinkler> sprinkler;
  std::vector<Handle<Rigidbody>> managedRigidbodies;
  DamageType weakness = DamageType::None;
  float weaknessDamageMultiplier = 2.0f;
  // The city-size modifier over the size ratio (0 at the winning coverage,
  // 1 at the losing one).
  RangeCurve damageModifierRange{1.0f, 1.0f};

  // --- State ---
  float citySizeDamageModifier = 1.0f;
  bool isWinning = false;

  float CitySizeDamageModifier() const override { return citySizeDamageModifier; }
  Vector3 Position() const override;
  void TakeDamage(float damage, DamageType damageType) override;
  // Ends the level from the megastructure's side, once.
  virtual void EndGame(GameEndType type);
  // The tile-statistics handler: recomputes `isWinning` and the modifier.
  void UpdateCitySize();
  bool IsExtinguishing() const { return extinguishing_; }

  static void DescribeType(Reflect::TypeBuilder<Megastructure>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnValidate() override;
  bool AcceptsDestroy(const Vector3& position) override;
  void DestroyBuilding(const Vector3& position) override;
  // The destruction every kind ends with.
  void DestroyMegastructure(const Vector3& position);
  void Damp();

  IGameEnd* GameEnd() const;
  ILevelTimer* Timer() const;
  ISetpieceSequence* Setpiece() const;
  DisasterManager* Disasters() const;
  ::EffectManager* Effects() const;
  Rigidbody* OwnBody() const;

 private:
  Routine ActivateSequence();
  Routine RetractCranesSequence();
  Routine ExtinguishSequence();
  void OnTimerState(int state);

  Handle<Rigidbody> rigidbody_;
  Handle<ILevelEvents> subscribedEvents_;
  Handle<ILevelTimer> subscribedTimer_;
  EventToken initializedToken_{}, statisticsToken_{}, timerToken_{};
  bool extinguishing_ = false;
};
