#pragma once
// Burning debris thrown by a collapsing building: where it lands on ground
// or a building it lights a tile fire, in water it fizzles, and after
// `delay` seconds it goes out by itself.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class IFireService;
class Routine;

namespace City {

class Fireball : public Component {
 public:
  Handle<GameObject> splashTemplate;  // authored by template name
  // The water probe travelling with it (a HYDRIX.HydrixSample, which the
  // water library defines; it is known here by its registered name).
  Handle<Component> hydrixSample;
  Handle<GameObject> particleSystemManager;  // its flame, let go when it ends
  float delay = 5.0f;
  Handle<IFireService> disasterManager;
  float fuel = 0.0f;

  void DestroySelf();

  static void DescribeType(Reflect::TypeBuilder<Fireball>& t);

 protected:
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  Routine LifeSequence();
  bool ended_ = false;
};

}  // namespace City
