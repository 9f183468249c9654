#pragma once
// Stands in for the level start's water step in the city scene until the
// play layer runs it: fills the water once the scene's start has made the
// world, since the fill reads the water line at the call. With the city
// start switched off (a test that makes its world by hand) it fills nothing.
// It also lists the water's added-water effect with the scene's effect
// service: the shared service template cannot name it, since only programs
// with the water can make its modifier.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class EffectManager;
class FluidManager;
namespace City {
class CityStart;
}

class WaterStart : public Component {
 public:
  Handle<FluidManager> fluidManager;
  Handle<City::CityStart> cityStart;    // optional
  Handle<EffectManager> effectManager;  // optional

  static void DescribeType(Reflect::TypeBuilder<WaterStart>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine FillAfterWorld();
};
