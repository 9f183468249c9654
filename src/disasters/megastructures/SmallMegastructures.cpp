// The stadium and the dam: each adds one step before the destruction.
#include "disasters/megastructures/DamMegastructure.h"
#include "disasters/megastructures/StadiumMegastructure.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "water/glue/FluidManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

// Does nothing while integrity is left. `position` is only passed on to the shared destruction;
// the smoke is centred on the stadium itself. Without an effect manager the smoke is skipped and
// the stadium still falls.
void StadiumMegastructure::DestroyBuilding(const Vector3& position) {
  if (integrity > 0.0f) return;
  if (::EffectManager* e = Effects()) {
    Vector3 at = transform().position();
    const City::BuildingManager* m = buildingManager.Get();
    // Puts the smoke on the terrain surface; without a manager or a world it stays at the
    // stadium's own height.
    if (const City::WorldBehaviour* w = m ? m->world.Get() : nullptr) at.y = w->GetHeight(at);
    e->RequestSmoke(at, width, length, 0.0f);
  }
  DestroyMegastructure(position);
}

void StadiumMegastructure::DescribeType(Reflect::TypeBuilder<StadiumMegastructure>& t) { t.Base<Megastructure>(); }

// Does nothing while integrity is left. The barrier is switched off before the fluid manager
// refreshes, so that the refresh no longer meets it.
void DamMegastructure::DestroyBuilding(const Vector3& position) {
  if (integrity > 0.0f) return;
  if (GameObject* barrier = waterCollider.Get()) barrier->SetActive(false);
  // Placed from a template, the dam cannot name the scene's water door: it
  // takes the scene's own.
  if (!fluidManager.Get()) fluidManager = DependencyLocator::Locate<FluidManager>();
  // With no fluid manager in the scene either, the dam still goes down, just without a refresh.
  if (FluidManager* f = fluidManager.Get()) f->Refresh();
  DestroyMegastructure(position);
}

void DamMegastructure::DescribeType(Reflect::TypeBuilder<DamMegastructure>& t) {
  t.Base<Megastructure>();
  t.Field("waterCollider", &DamMegastructure::waterCollider);
  t.Field("fluidManager", &DamMegastructure::fluidManager);
}

REGISTER_TYPE(StadiumMegastructure)
REGISTER_TYPE(DamMegastructure)
