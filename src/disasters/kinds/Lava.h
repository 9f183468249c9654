#pragma once
// A lava blob thrown by a volcano: it clears the trees of the tile under it
// a few times a second until its time runs out, or it hits water, where it
// steams, fizzles and raises the ground. Either way it then stops colliding
// with the city; it never destroys itself (the template decides that).
#include "engine/core/Component.h"
#include "foundation/util/Range.h"

class EffectManager;
class ParticleSystemManager;
namespace City {
class WorldBehaviour;
}
namespace HYDRIX {
class HydrixSample;
}

class Lava : public Component {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<EffectManager> effectManager;
  Handle<ParticleSystemManager> particleSystemManager;
  Handle<GameObject> mainCollider;
  // Its water probe, read as it burns: deeper than this, it has hit water.
  Handle<HYDRIX::HydrixSample> hydrixSample;
  float waterContactDepth = 0.05f;
  Range durationRange{7.5f, 22.5f};
  float bulldozeInterval = 0.125f;
  bool dismissed = false;

  void OnWaterContact();
  void Dismiss(bool hitWater);
  int Bulldozes() const { return bulldozes_; }

  static void DescribeType(Reflect::TypeBuilder<Lava>& t);

 protected:
  void Start() override;

 private:
  City::WorldBehaviour* World() const;
  EffectManager* Effects() const;
  Routine Burn();
  int bulldozes_ = 0;
};
