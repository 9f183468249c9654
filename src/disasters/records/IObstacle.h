#pragma once
// A defense, as the layers below the disasters read it: where it stands,
// which disaster type it answers and how much of it is left.
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"

class IObstacle {
 public:
  virtual ~IObstacle() = default;
  // World position of the defense.
  virtual Vector3 Position() const = 0;
  virtual ::DisasterType DisasterType() const = 0;
  // 0 or less once destroyed.
  virtual float Integrity() const = 0;
};
