#pragma once
// The disaster cursor: the chosen disaster type and category, the aim that
// shows where and how large the disaster will land, its release through the
// disaster manager, trees planted by hand or in a stream while dragging,
// and the end of the game, which puts the cursor down. The drivers (touch,
// gamepad) only call Activate, Move and Deactivate; a zero position or
// normal they pass means "keep the cursor's own". The cursor's object is the
// aimed point. Without a game state nothing is spent or earned and the game
// never ends.
#include <memory>
#include <vector>

#include "control/records/DisasterSelection.h"
#include "control/records/StrikeRules.h"
#include "control/records/TreePlanting.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "toolkit/effects/EffectEnums.h"
#include "engine/reflect/ReflectExtern.h"

class AudioClip;
class AudioSource;
class DisasterManager;
class EffectManager;
class IGameState;
class ObstacleManager;
class ParticleSystem;
class TweenCoordinator;
class TweenProjector;
namespace City {
class BuildingManager;
class WorldBehaviour;
}  // namespace City
namespace HYDRIX {
class HydrixSample;
}

class PlayerController : public Component, public StrikeRules, public TreePlanting, public DisasterSelection {
 public:
  static constexpr int kMinCategory = 1;
  static constexpr int kMaxCategory = 5;

  PlayerController() { plantingChargesStrikes = true; }

  Handle<IGameState> gameState;  // set in code, else found in the scene
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<ObstacleManager> obstacleManager;
  Handle<TweenProjector> tweenProjector;                   // optional
  Handle<GameObject> coneProjectorPivot;                   // optional
  Handle<TweenCoordinator> coneProjectorTweenCoordinator;  // optional
  Handle<DisasterManager> disasterManager;
  Handle<EffectManager> effectManager;
  Handle<HYDRIX::HydrixSample> hydrixSample;
  std::vector<Handle<ParticleSystem>> indicators;
  Handle<GameObject> targetIndicator;
  Handle<AudioSource> audioSource;
  AudioClipRef spawnDisasterClip;
  AudioClipRef cancelDisasterClip;
  bool rotateToSurfaceNormal = true;
  bool clampLightningToRods = true;
  bool autoSelectTree = false;
  float autoPlantTime = 0.08f;  // real seconds between two stream plantings

  ObservableDisasterType disasterType{DisasterType::None};
  Bool isActive{false};
  Int category{kMinCategory};
  float lastPlantTime = 0.0f;
  Vector3 normal;
  float radius = 0.0f;
  bool autoPlantedTree = false;

  void Activate(InputType sender, Vector3 position, Vector3 surfaceNormal);
  void Move(InputType sender, Vector3 position, Vector3 surfaceNormal);
  // The water surface and a covering lightning rod's pinnacle.
  void AdjustPositionAndNormal(Vector3& position, Vector3& surfaceNormal) const;
  void TryPlantTree(int strikeEnergy, bool byHand);
  void Deactivate(InputType sender, bool spawnDisaster, Vector3 position, Vector3 surfaceNormal, bool playEffects);
  // Calls an aim off with its effects.
  void Cancel();

  // For keys and buttons: a disaster type by its number, and a category step.
  void SelectDisaster(int type);
  void ChangeCategory(int step);

  DisasterType SelectedDisasterType() const override { return disasterType.Value(); }
  void ReannounceDisasterType() override { disasterType.Invoke(); }

  // The services, from the fields or the scene.
  IGameState* State() const;
  // None and Wind never aim.
  static bool Aims(DisasterType type) { return type != DisasterType::None && type != DisasterType::Wind; }
  static bool IsZero(const Vector3& v) { return v.sqrMagnitude() < 1e-10f; }

  // The presentation the sandbox editor borrows: the indicators (played,
  // or stopped and perhaps cleared, with their children), the surface
  // normal with the target marker turned to it, the radius disc opening to
  // a radius or closed, a nod or shake of the view scaled by the player's
  // screen-shake setting, and the cursor's sounds (a seam for tests).
  void PlayIndicators(bool play, bool clear);
  void FaceSurface(const Vector3& surfaceNormal);
  void OpenDisc(float discRadius);
  void CloseDisc();
  void RequestViewEffect(EffectType type);
  virtual void PlayClip(const std::shared_ptr<AudioClip>& clip, float volume);

  static void DescribeType(Reflect::TypeBuilder<PlayerController>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnGameOver(GameEndType type);
  void ApplyWater(Vector3& position, Vector3& surfaceNormal) const;
  void FillMissing(Vector3& position, Vector3& surfaceNormal) const;
  void HideMarkers();
  void PlayEffect(EffectType type);
  static int EnergyPerTree(InputType sender, bool byHand);
};

REFLECT_EXTERN(PlayerController)
