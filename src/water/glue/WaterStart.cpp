/*
 * Fills the water once, two frames after Start, and makes sure the effect service knows the
 * template behind HydrixAddFluid. Awake does the listing through AddedWaterEffect::List, apart
 * from the fill, so a missing fluid manager does not stop it. Start only launches the routine that
 * ends in the manager's Fill.
 */
#include "water/glue/WaterStart.h"

#include "engine/io/Log.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "water/glue/AddedWaterEffect.h"
#include "water/glue/FluidManager.h"
#include "world/generation/CityStart.h"

void WaterStart::Awake() { AddedWaterEffect::List(effectManager.Get(), name()); }

void WaterStart::Start() { StartRoutine(FillAfterWorld()); }

// The city start makes the world on the frame after its own Start; a second
// frame keeps the fill behind it whatever order the routines resume in.
Routine WaterStart::FillAfterWorld() {
  co_await NextFrame();
  co_await NextFrame();
  // A city start that is not set does not hold the fill back. Only one that is present but
  // inactive or disabled ends the routine here, before the manager is looked at, so that case logs
  // no error.
  if (City::CityStart* start = cityStart.Get(); start && !start->isActiveAndEnabled()) co_return;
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
  t.Field("cityStart", &WaterStart::cityStart);
  t.Field("effectManager", &WaterStart::effectManager);
}

void AddedWaterEffect::List(EffectManager* effects, std::string_view owner) {
  // A template already listed for this effect type is kept, which makes a second call do nothing.
  if (!effects || effects->effectTemplates.ContainsKey(EffectType::HydrixAddFluid)) return;
  if (GameObject* added = Templates::Get("Effects/HydrixAddFluid"))
    effects->effectTemplates.TryAdd(EffectType::HydrixAddFluid, added);
  else
    Log::Error("{0}: finds no template Effects/HydrixAddFluid: no water is added by effects", owner);
}

void AddedWaterEffect::DescribeType(Reflect::TypeBuilder<AddedWaterEffect>& t) {
  t.Base<Component>();
  t.Field("effectManager", &AddedWaterEffect::effectManager);
}
