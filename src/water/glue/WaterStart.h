#pragma once
// Stands in for the level start's water step in the city scene until the
// play layer runs it: fills the water once the scene's start has made the
// world, since the fill reads the water line at the call. With the city
// start switched off (a test that makes its world by hand) it fills nothing.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class FluidManager;
namespace City {
class CityStart;
}

class WaterStart : public Component {
 public:
  Handle<FluidManager> fluidManager;
  Handle<City::CityStart> cityStart;  // optional

  static void DescribeType(Reflect::TypeBuilder<WaterStart>& t);

 protected:
  void Start() override;

 private:
  Routine FillAfterWorld();
};
