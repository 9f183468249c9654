#pragma once
// Stands in for the level start's water step in the city scene until the
// play layer runs it: fills the water once the scene's start has made the
// world, since the fill reads the water line at the call.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class FluidManager;

class WaterStart : public Component {
 public:
  Handle<FluidManager> fluidManager;

  static void DescribeType(Reflect::TypeBuilder<WaterStart>& t);

 protected:
  void Start() override;

 private:
  Routine FillAfterWorld();
};
