#pragma once
// One stage of the hidden rocket toy: it burns its fuel for thrust while
// held, and is dropped, with the fuel it still holds, when let go.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class CapsuleCollider;
class ParticleSystemManager;
class SecretRocket;

class SecretRocketStage : public Component {
 public:
  Handle<ParticleSystemManager> particleSystemManager;
  Handle<CapsuleCollider> collider;
  float thrust = 100.0f;
  float maxBurnTime = 10.0f;  // s
  float massFull = 1.0f;
  float massEmpty = 0.5f;
  float volume = 0.0f;
  float massFuel = 0.5f;
  float remainingTime = 0.0f;  // s

  float Mass() const { return massEmpty + massFuel; }
  float Fuel() const { return maxBurnTime > 0.0f ? remainingTime / maxBurnTime : 0.0f; }
  bool HasFuel() const { return remainingTime > 0.0f; }

  // The force of `time` seconds of burning: a stage that runs dry inside it
  // gives only its share.
  float Burn(float time);
  void Activate();
  void Deactivate();
  // Falls free with the share of the rocket's mass it carries.
  void Detatch(SecretRocket& rocket);

  static void DescribeType(Reflect::TypeBuilder<SecretRocketStage>& t);

 protected:
  void Start() override;
  void OnValidate() override;
};
