#pragma once
// The play scene's picking: a viewport point to a world point and surface
// normal. It casts a sphere (or a thin ray) from the level camera through
// the point against the playfield's layers and judges only the nearest hit;
// a miss takes the nearest point of a square frame about the mask's top, a
// zero result repeats the last good one, and the result is kept inside the
// playable box. One hit buffer serves every cast, so a pick allocates
// nothing.
#include <cstdint>
#include <vector>

#include "control/records/PickingSettings.h"
#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routine/Routine.h"

enum class DisasterType : int;
class OrbitCamera;
namespace City {
class WorldBehaviour;
}

class RaycastManager : public Component, public IPickingSettings {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<OrbitCamera> orbitCamera;
  int32_t mask = 0;
  int32_t obstacleMask = DefaultObstacleMask;
  int maxCastCount = 32;
  bool useSphereCast = true;
  float castRadius = 2.0f;
  bool shrinkCastRadiusOnNonMobilePlatforms = true;
  float maxPickingDistance = DefaultMaxPickingDistance;
  float edgeOffset = 30.5f;
  ::Bounds bounds;
  float maskHeight = 0.0f;
  std::vector<RaycastHit> hitInfo;
  std::vector<Ray> edges;
  int32_t maskNoObstacles = 0;
  Vector3 lastPosition, lastNormal;

  // True only when the point had to be pulled into the box (its height then follows the terrain).
  bool RecalculatePositionAndNormal(Vector2 viewport, bool ignoreObstacles, Vector3& position, Vector3& normal);
  bool RecalculatePositionAndNormal(Vector2 viewport, bool ignoreObstacles, Vector3& position, Vector3& normal,
                                    bool sphereCast);
  bool TryCast(const Ray& ray, RaycastHit& hit, bool ignoreObstacles);
  bool TryCast(const Ray& ray, RaycastHit& hit, bool ignoreObstacles, bool sphereCast);
  // The kept hit's place in hitInfo, or -1.
  int CastForHitInfo(const Ray& ray, bool ignoreObstacles, bool sphereCast);
  // The nearest disaster of that type under the point, above the mask and in the box.
  bool CastForDisasters(Vector2 viewport, DisasterType disasterType, RaycastHit& hit);
  // The nearest point of the fallback frame to the ray.
  Vector3 GetWorldPosition(const Ray& ray) const;
  const ::Bounds& Bounds() const { return bounds; }

  float MaxPickingDistance() const override { return maxPickingDistance; }
  int32_t ObstacleMask() const override { return obstacleMask; }

  static void DescribeType(Reflect::TypeBuilder<RaycastManager>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnValidate() override;

 private:
  Routine SetUpSequence();
  void SetUpFrame();
  Ray RayThrough(Vector2 viewport) const;
};
