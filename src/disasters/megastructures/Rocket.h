#pragma once
// The launch pad's rocket: it stands on the pad until the scene launches it
// (it flies off under its constant force) or the pad's destruction breaks
// it into its parts, which fall as debris with the rocket's velocity while
// the game's time scale follows the collapse tween. Launch and Destroy
// exclude each other and each happens once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class AudioSourceManager;
class BoxCollider;
class ConstantForce;
class ParticleSystemManager;
class RocketPart;
class TweenBase;

class Rocket : public Component {
 public:
  Handle<ParticleSystemManager> particleSystemManager;
  Handle<AudioSourceManager> audioSourceManager;
  Handle<ConstantForce> constantForce;
  std::vector<Handle<RocketPart>> rocketParts;
  Handle<BoxCollider> baseCollider;
  Handle<TweenBase> timeScaleTween;
  bool reparentOnStart = true;
  bool isLaunched = false;
  bool isDestroyed = false;

  void Launch();
  void Destroy();

  static void DescribeType(Reflect::TypeBuilder<Rocket>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  EventToken tweenToken_{};
};
