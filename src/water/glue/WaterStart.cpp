#include "water/glue/WaterStart.h"

#include "engine/io/Log.h"
#include "water/glue/FluidManager.h"

void WaterStart::Start() { StartRoutine(FillAfterWorld()); }

// The city start makes the world on the frame after its own Start; a second
// frame keeps the fill behind it whatever order the routines resume in.
Routine WaterStart::FillAfterWorld() {
  co_await NextFrame();
  co_await NextFrame();
  FluidManager* manager = fluidManager.Get();
  if (!manager) {
    Log::Error("{0}: WaterStart needs fluidManager: the water is not filled", name());
    co_return;
  }
  manager->Fill();
}

void WaterStart::DescribeType(Reflect::TypeBuilder<WaterStart>& t) {
  t.Base<Component>();
  t.Field("fluidManager", &WaterStart::fluidManager);
}
