#pragma once
// The damage contract: whatever disasters, explosions and debris can harm
// takes damage, and what can be destroyed outright is destroyed at a point.
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"

namespace City {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // A negative amount heals.
  virtual void TakeDamage(float damage, DamageType damageType) = 0;
};

class IDestroyable {
 public:
  virtual ~IDestroyable() = default;
  // `position` is the point of impact; the zero vector means none.
  virtual void Destroy(const Vector3& position) = 0;
};

// A point of impact given as the zero vector (or as good as) means none.
inline bool IsNoPoint(const Vector3& position) { return position.sqrMagnitude() < 1e-10f; }

}  // namespace City
