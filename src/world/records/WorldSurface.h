#pragma once
// What lower layers ask of the city world's terrain service: the height of
// the ground under a point. The world's own `City::WorldBehaviour` takes
// this in as a base (next to its component base), so that a reference to
// the service can be held as a `WorldSurface` below the world's layer. The
// operations read the engine's terrain directly and need no instance.
#include "engine/math/Vector3.h"
#include "engine/render/Terrain.h"

namespace City {

class WorldSurface {
 public:
  virtual ~WorldSurface() = default;

  // The terrain's interpolated height under `pos` plus the terrain's own
  // height; 0 when the scene has no terrain.
  static float GetHeight(const Vector3& pos) {
    const Terrain* terrain = Terrain::activeTerrain();
    if (!terrain) return 0.0f;
    return terrain->SampleHeight(pos) + terrain->GetPosition().y;
  }

  // The same point with its height on the ground.
  static Vector3 GetWorldPositionAtSurface(const Vector3& worldPosition) {
    return {worldPosition.x, GetHeight(worldPosition), worldPosition.z};
  }
};

}  // namespace City
