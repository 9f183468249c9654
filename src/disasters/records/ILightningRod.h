#pragma once
// Every defense that answers lightning: the tip the bolt is drawn to.
#include "engine/math/Vector3.h"

class ILightningRod {
 public:
  virtual ~ILightningRod() = default;
  virtual Vector3 PinnaclePosition() const = 0;
};
