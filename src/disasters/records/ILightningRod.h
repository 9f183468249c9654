#pragma once
// Every defense that answers lightning: the tip a redirected bolt is moved
// to, the strike when it lands, and the event that tells listeners (a level
// script counting strikes) of it.
#include "disasters/records/IObstacle.h"
#include "engine/core/Event.h"
#include "engine/math/Vector3.h"

class ILightningRod : public IObstacle {
 public:
  virtual Vector3 PinnaclePosition() const = 0;
  // Called by the bolt with its category when it strikes here.
  virtual void Strike(int category) = 0;
  // The rod and the strike's category.
  Event<ILightningRod*, int> OnStrike;
};
