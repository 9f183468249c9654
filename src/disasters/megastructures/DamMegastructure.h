#pragma once
// The dam: destroyed, it drops its water barrier first and has the water
// glue refresh the ground, so that the water it held runs out. Without a
// `fluidManager` set it uses the scene's.
#include "disasters/megastructures/Megastructure.h"

class FluidManager;

class DamMegastructure : public Megastructure {
 public:
  Handle<GameObject> waterCollider;
  Handle<FluidManager> fluidManager;

  static void DescribeType(Reflect::TypeBuilder<DamMegastructure>& t);

 protected:
  void DestroyBuilding(const Vector3& position) override;
};
