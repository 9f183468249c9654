#pragma once
// The stadium: it leaves a cloud of smoke the size of its footprint where
// it falls. Its blimps are props of their own.
#include "disasters/megastructures/Megastructure.h"

class StadiumMegastructure : public Megastructure {
 public:
  static void DescribeType(Reflect::TypeBuilder<StadiumMegastructure>& t);

 protected:
  void DestroyBuilding(const Vector3& position) override;
};
