#pragma once
// The damage contract: whatever disasters, explosions and debris can harm
// takes damage, and what can be destroyed outright is destroyed at a point.
// Header-only so that the disasters' defense interfaces, read below the
// world, can extend it.
#include "engine/math/Vector3.h"

// Defined with its flags among the game's rules; the contract only passes it.
enum class DamageType : int;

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

}  // namespace City
