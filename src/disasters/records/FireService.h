#pragma once
// What buildings ask of the fire system: whether one burns, whether rain
// holds fire back, the fireballs of a burning collapse, tile fires, and
// buildings that burn for as long as they stand. The disaster manager
// implements it; the world finds it as a scene service, and without one
// nothing burns.
#include "engine/math/Vector3.h"
#include "world/records/BuildingFootprint.h"
#include "world/records/MapTile.h"

class IFireService {
 public:
  virtual ~IFireService() = default;
  // Any tile of its footprint burns, or it is registered as a fire source.
  virtual bool IsOnFire(const City::BuildingFootprint& building) const = 0;
  // Rain refuses new fires.
  virtual bool SuppressFire() const = 0;
  // A burning piece thrown from `position` with `velocity`.
  virtual void SpawnFireball(const Vector3& position, const Vector3& up, const Vector3& velocity) = 0;
  // False when refused (the tile burns already, or rain holds fire back).
  virtual bool RequestFire(City::MapTile tile, float fuel) = 0;
  // Every footprint tile of the building counts as burning until removed.
  virtual void RegisterFireSource(City::BuildingFootprint& building) = 0;
  virtual void UnregisterFireSource(City::BuildingFootprint& building) = 0;
};
