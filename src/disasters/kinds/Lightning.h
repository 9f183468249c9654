#pragma once
// The lightning bolt. A lightning defense that answers a new bolt takes it:
// it sets `chanceOfFire` to 0 and `lightningRod` to itself and moves the
// bolt onto its pinnacle.
#include "disasters/kinds/Disaster.h"
#include "disasters/records/ILightningRod.h"

class Lightning : public Disaster {
 public:
  float chanceOfFire = 1.0f;
  Handle<ILightningRod> lightningRod;

  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }

  static void DescribeType(Reflect::TypeBuilder<Lightning>& t);
};
