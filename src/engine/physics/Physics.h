#pragma once
// The physics queries and settings of the current engine.
//
// Every query filters colliders by the layer of their object against a
// 32-bit mask and by trigger handling, and reports hits in a stable order:
// nearest first, equal distances in the order the colliders were enabled.
// Queries see transforms as they are at the moment of the query. With no
// physics in the engine yet, queries find nothing and create nothing.
//
// Awkward cases, by design:
//  - A ray does not hit a collider it starts inside (convex shapes, and
//    height fields from below); it may still hit others.
//  - A sphere cast does not hit a collider the sphere overlaps where it
//    starts; an overlap query does find it.
//  - A ray or sphere cast with a zero direction, a distance of 0 or less, or
//    a non-finite input finds nothing; a sphere cast of radius 0 is a ray.
//  - An overlap of radius 0 finds the colliders containing the point (or
//    touching it); a negative or non-finite radius finds nothing.
//  - A non-allocating query fills at most the buffer's length with the
//    nearest hits and returns how many it wrote.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"

class Physics {
 public:
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int32_t AllLayers = -1;
  static constexpr float Infinity = Mathf::Infinity;

  // Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  // What QueryTriggerInteraction::UseGlobal means; default true.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Layers that ignore each other neither collide nor report contacts or
  // triggers. Symmetric; layers outside 0..31 are refused with an error.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The project's layer collisions, a project setting like the layer names:
  // bit b of row a is set when layers a and b collide. Every engine's
  // physics starts from what the source gives when it is made (so a source
  // reads the settings in force then); without a source every layer
  // collides with every other. IgnoreLayerCollision changes only the
  // current engine's physics.
  using LayerCollisionRows = std::array<uint32_t, 32>;
  using LayerCollisionSource = LayerCollisionRows (*)();
  static void SetLayerCollisionSource(LayerCollisionSource source);
  // Brings physics up to date with transforms moved since the last step.
  // Queries do it themselves; this is for code that reads bodies directly.
  static void SyncTransforms();

  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      int32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, once each at its nearest hit.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                             int32_t layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // A sphere of `radius` swept from `origin` along `direction`; the hit
  // distance is how far its centre travelled, the point where it touched.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                         int32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance = Infinity,
                                int32_t layerMask = DefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results,
                                float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere, nearest (by the distance from
  // the centre to their closest point) first.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int32_t layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int32_t layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& position, float radius, int32_t layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the box, nearest to its centre first.
  static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation = Quaternion::identity(),
                                           int32_t layerMask = AllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation = Quaternion::identity(), int32_t layerMask = AllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};
