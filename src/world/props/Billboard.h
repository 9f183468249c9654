#pragma once
// A power-up sign on the roof of a city building. It offers one UpgradeType;
// when a disaster knocks it down (its integrity runs out or it tips past
// `tipAngle`) the player gets that power-up. While it stands, an offer that
// has become useless moves on to the next one, and a roulette billboard
// (`rouletteTime` above 0) cycles its offer every `rouletteTime` seconds,
// counted in steps of `introTime`.
//
// Knock-down runs once: the power-up is granted, the sign shatters into
// debris, OnDestroyed is raised, the prop manager forgets it and it is
// destroyed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/Damage.h"

class EffectManager;
class MeshShatter;
class ParticleSystemManager;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class IGameState;

namespace City {

class BillboardView;
class PropManager;

class Billboard : public Component, public IDamageable, public IDestroyable {
 public:
  // --- Authored ---
  Handle<IGameState> gameState;  // set in code, else found in the scene
  Handle<PropManager> propManager;
  Handle<EffectManager> effectManager;  // found in the scene when not set
  Handle<BillboardView> billboardView;
  Handle<ParticleSystemManager> sparkleParticleSystemManager;
  Handle<MeshShatter> shatterTool;
  float introTime = 1.5f;
  float rouletteTime = 10.0f;  // 0: a fixed offer
  float tipAngle = 45.0f;
  DisasterType setpieceDisaster = DisasterType::None;
  int setpieceDisasterFillAmount = 100;
  ObservableUpgradeType type{UpgradeType::None};

  // --- State ---
  float integrity = 10.0f;
  DamageType lastDamageType = DamageType::None;
  bool isDestroyed = false;
  Event<Billboard*> OnDestroyed;

  int PositionKey() const { return positionKey_; }
  void SetPositionKey(int key) { positionKey_ = key; }

  void TakeDamage(float damage, DamageType damageType) override;
  // Once; the zero vector stands for its own position.
  void Destroy(const Vector3& position) override;
  // Grants the power-up, then confetti.
  void Apply(UpgradeType upgrade);
  // The next useful core power-up after the current one, else the setpiece
  // charge, else None.
  void ChangeType();

  static void DescribeType(Reflect::TypeBuilder<Billboard>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  IGameState* State() const;
  Routine WatchSequence();
  void OnMaxStrikeCountChanged(int value);
  void OnMassPlantTreesChanged(bool value);
  void OnAvailableDisastersChanged(AvailableDisasters value);
  void OnSetpieceDisasterChargeChanged(int value);

  int positionKey_ = 0;
  struct Listening {
    Handle<IGameState> source;  // the game state the tokens belong to
    std::vector<EventToken> tokens;
  };
  RunTimeState<Listening> listening_;
  RunTimeState<EventToken> ownTypeToken_;
};

}  // namespace City
