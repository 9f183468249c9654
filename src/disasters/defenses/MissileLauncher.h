#pragma once
// The meteor defense. The registry hands it each new meteor when it is the
// closest ready launcher; a meteor strictly inside its zone is queued for
// `launchDelay` (the launcher counts as disabled meanwhile, so the next
// meteor goes to another launcher) and fired at once it is in view and
// high enough, else dropped. At the maximum defense level with perfect aim
// it fires at once. After each launch it reloads for 5 - defense level
// seconds, counting down on its pin. A strike knocks it out for its
// recovery time; destroyed, it shows a warning and then explodes.
//
// The queued meteor is a handle: one merged or shattered before it came
// into view is dropped and the launcher is ready again.
#include <string>

#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/kinds/MeteorTargets.h"
#include "toolkit/activable/FinishSubscription.h"

class Disaster;
class PinView;
class Renderer;
class Text;
class TweenBase;
namespace City {
class ExplosionManager;
}

class MissileLauncher : public ObstacleBuilding {
 public:
  // Above the world's centre a meteor must be for a missile to meet it.
  static constexpr float MinLaunchHeight = 15.0f;

  Handle<GameObject> missileTemplate;
  Handle<City::ExplosionManager> explosionManager;
  Handle<Renderer> towerRenderer;
  Handle<Renderer> baseRenderer;
  Handle<PinView> pinView;
  Handle<Text> countdownLabel;
  Handle<TweenBase> warningImageTween;
  float launchDelay = 1.0f;
  bool perfectAimAtMaxDefenseLevel = false;
  float recoveryTime = 15.0f;
  float cooldownTimer = 0.0f;
  float overwhelmAmount = 0.0f;
  Handle<Disaster> queuedTarget;
  int lastCountdownTimer = 0;

  ::DisasterType DisasterType() const override { return ::DisasterType::Meteor; }
  // Knocked out, or reloading (a queued meteor included).
  bool Disabled() const override { return disabled.Value() || cooldownTimer > 0.0f; }
  void RespondToDisaster(Disaster& disaster) override;
  // 5 - defense level seconds.
  float CooldownTime() const;
  // The missile last fired (none yet, or gone).
  GameObject* LastMissile() const { return lastMissile_.Get(); }

  static void DescribeType(Reflect::TypeBuilder<MissileLauncher>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnValidate() override;
  void HandleStrike(int category) override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  void Launch(Disaster& meteor);
  void OnPinShown();
  void OnGameOver(GameEndType type);
  void ShowLabel(bool show);
  Routine ExplodeSequence();
  int Level() const;

  Handle<GameObject> lastMissile_;
  FinishSubscription pinShown_;
  bool destroying_ = false;
};
