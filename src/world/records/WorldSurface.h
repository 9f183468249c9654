#pragma once
// What lower layers ask of the city world's terrain service: the height of
// the ground under a point. The world's own `City::WorldBehaviour` takes
// this in as a base (next to its component base) and answers from its
// height grid, so a reference to the service can be held, or found in the
// scene, as a `WorldSurface` below the world's layer.
#include "engine/math/Vector3.h"

namespace City {

class WorldSurface {
 public:
  virtual ~WorldSurface() = default;

  // The ground's world height under `position` (its x and z).
  virtual float GetHeight(const Vector3& position) const = 0;

  // The same point with its height on the ground.
  Vector3 GetWorldPositionAtSurface(const Vector3& position) const {
    return {position.x, GetHeight(position), position.z};
  }

  // The ground's height under a point as a lower layer sees it: the
  // service's when the scene has one, else the city's base, height 0.
  static float GroundHeight(const WorldSurface* surface, const Vector3& position) {
    return surface ? surface->GetHeight(position) : 0.0f;
  }
  static Vector3 PointOnGround(const WorldSurface* surface, const Vector3& position) {
    return {position.x, GroundHeight(surface, position), position.z};
  }
};

}  // namespace City
