/*
 * Puts the added-water template into the effect service's table: Awake calls the static List,
 * which other code may also call, and the first call to find the template wins.
 */
#include "water/glue/AddedWaterEffect.h"

#include "engine/io/Log.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"

void AddedWaterEffect::List(EffectManager* effects, std::string_view owner) {
  // A null service or an existing entry ends the call quietly, so repeats change nothing.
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
