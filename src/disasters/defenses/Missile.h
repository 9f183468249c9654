#pragma once
// A defense missile: it climbs straight up, turns onto its meteor over its
// first `verticalTravelTime` and flies at `speed` along its up axis. A
// missile whose meteor is gone (merged, shattered, landed) takes the
// closest one; without any it explodes after `timeout`. Any contact makes
// it explode; the meteor it reaches dismisses it without an explosion.
//
// The target is a handle, so a meteor that is destroyed reads as none.
#include "disasters/kinds/MeteorTargets.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/Routine.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"

class Disaster;
class DisasterManager;
class EffectManager;
class ParticleSystemManager;

class Missile : public RigidbodyBehaviour, public IMissile {
 public:
  Handle<ParticleSystemManager> particleSystemManager;  // the trail
  Handle<Disaster> target;
  float speed = 25.0f;
  float verticalTravelTime = 0.25f;
  float timeout = 0.5f;
  Handle<DisasterManager> disasterManager;
  Handle<EffectManager> effectManager;
  float verticalTravelElapsed = 0.0f;
  // The launcher it leaves: it starts inside it, and that is no contact.
  Handle<GameObject> launcher;

  // The missile's rotation aimed at `toTarget` (its up axis along it),
  // blended back toward straight up by `rise` (1 at launch, 0 once aimed).
  // A target straight above or below has no look rotation: the aim is then
  // straight up or down.
  static Quaternion Aim(const Vector3& toTarget, float rise);

  void Dismiss() override;
  // Bursts where it is (or at `point`) and goes.
  void Explode();
  void Explode(const Vector3& point);
  bool IsGone() const { return gone_; }

  static void DescribeType(Reflect::TypeBuilder<Missile>& t);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void End();
  bool gone_ = false;
};

// Blows up every missile in flight a moment after it starts (the end of a
// level, a reset of the sky).
class ClearMissilesOnDelay : public Component {
 public:
  float delay = 0.45f;
  static void DescribeType(Reflect::TypeBuilder<ClearMissilesOnDelay>& t);

 protected:
  void Start() override;

 private:
  Routine ClearSequence();
};
