#pragma once
// On the falling debris of a destroyed building: a sound and a puff of
// smoke where it hits something (not for the debris of an explosion), and
// damage to what it hits.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"

class AudioSource;
class EffectManager;

namespace City {

enum class BuildingSound { Scrape = 0, Impact = 1 };

class DestroyedBuildingView : public Component {
 public:
  Handle<AudioSource> audioSource;
  Handle<::EffectManager> effectManager;
  bool impactEffects = true;

  DamageType LastDamageType() const { return lastDamageType_; }
  void SetLastDamageType(DamageType type) { lastDamageType_ = type; }

  // A hit with this squared relative speed: a scrape below 1 (volume
  // s x 0.95 + 0.05), an impact from 1 (volume min(s / 10, 1) x 0.95 + 0.05).
  struct HitSound {
    BuildingSound kind;
    float volume;
  };
  static HitSound SoundFor(float squaredSpeed);

  static void DescribeType(Reflect::TypeBuilder<DestroyedBuildingView>& t);

 protected:
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  DamageType lastDamageType_ = DamageType::None;
};

}  // namespace City
