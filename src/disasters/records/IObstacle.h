#pragma once
// A defense: a city structure that answers one disaster type. The registry
// files it under that type, measures to its position, skips it once its
// integrity is gone and hands it each new disaster of its type when it is
// the closest working one. Every defense can be damaged and destroyed.
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "world/records/Damage.h"

class Disaster;

// Virtual bases: a building-sized defense shares them with its building.
class IObstacle : public virtual City::IDamageable, public virtual City::IDestroyable {
 public:
  // World position of the defense; every distance to it is taken from here.
  virtual Vector3 Position() const = 0;
  virtual ::DisasterType DisasterType() const = 0;
  // World radius of the zone in which it acts.
  virtual float InfluenceRadius() const = 0;
  // 0 or less once destroyed.
  virtual float Integrity() const = 0;
  // True while knocked out: no disaster is routed to it.
  virtual bool Disabled() const = 0;
  // A newly spawned disaster of its type; most defenses ignore it.
  virtual void RespondToDisaster(Disaster& disaster) = 0;
};
