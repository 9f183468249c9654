/*
 * Turns a viewport point into a position and normal on the playfield, or into a hit on a disaster
 * of a given type. Start sizes the hit buffer and, after the first frame, derives the playable box
 * and the fallback frame from the world; a cast made before the buffer exists reports a miss. A
 * position pick goes from the ray to the nearest hit, or to the frame on a miss, and then into the
 * box. Each cast overwrites the same buffer, so an index from one must be used before the next.
 */
#include "control/camera/RaycastManager.h"

#include <cmath>
#include <limits>
#include <span>

#include "control/camera/OrbitCamera.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "world/terrain/WorldBehaviour.h"

void RaycastManager::Awake() {
  // Changes castRadius itself, so later casts see the halved value: 2 becomes 1.
  if (!Application::isMobilePlatform() && shrinkCastRadiusOnNonMobilePlatforms) castRadius *= 0.5f;
}

void RaycastManager::Start() { StartRoutine(SetUpSequence()); }

Routine RaycastManager::SetUpSequence() {
  // At least one slot, since a negative count would turn into a huge size_t.
  hitInfo.assign(static_cast<size_t>(std::max(1, maxCastCount)), RaycastHit{});
  // Clears from mask the bits it shares with obstacleMask: 1110 and 0100 leave 1010. It is worked
  // out once here, so a later change to either mask does not reach it.
  maskNoObstacles = mask - (mask & obstacleMask);
  // The world has its size once the first frame is through.
  co_await WaitForEndOfFrame();
  SetUpFrame();
}

void RaycastManager::SetUpFrame() {
  const City::WorldBehaviour* w = world.Get();
  if (!w) return;
  // Leaves out four tiles of the map's width, two on each side as the box is centred: 64 tiles of
  // width 10 give a side of 600.
  const float side = static_cast<float>(w->worldData.tileWidth * (w->tileMapSize() - 4));
  bounds = ::Bounds(w->Center(), Vector3(side, side, side));
  const Vector3 top = w->MaskTop();
  maskHeight = top.y;
  const float e = edgeOffset;
  // Each ray starts at a corner of the square and runs along one side, 2 * edgeOffset long (61 at
  // 30.5). GetWorldPosition relies on that length, so corner and direction must be changed
  // together.
  edges = {Ray(Vector3(top.x - e, top.y, top.z + e), Vector3::right()),
           Ray(Vector3(top.x + e, top.y, top.z - e), Vector3::left()),
           Ray(Vector3(top.x - e, top.y, top.z - e), Vector3::forward()),
           Ray(Vector3(top.x + e, top.y, top.z + e), Vector3::back())};
}

Ray RaycastManager::RayThrough(Vector2 viewport) const {
  const OrbitCamera* c = orbitCamera.Get();
  return c ? c->GetRay(viewport) : Ray(Vector3::zero(), Vector3::forward());
}

// Triggers are ignored here, unlike in CastForDisasters. The returned index points into hitInfo
// and holds only until the next cast.
int RaycastManager::CastForHitInfo(const Ray& ray, bool ignoreObstacles, bool sphereCast) {
  if (hitInfo.empty()) return -1;
  const int32_t layers = ignoreObstacles ? maskNoObstacles : mask;
  const std::span<RaycastHit> buffer(hitInfo);
  const int count =
      sphereCast ? Physics::SphereCastNonAlloc(ray, castRadius, buffer, maxPickingDistance, layers,
                                               QueryTriggerInteraction::Ignore)
                 : Physics::RaycastNonAlloc(ray, buffer, maxPickingDistance, layers, QueryTriggerInteraction::Ignore);
  if (count <= 0) return -1;
  // The hits are not taken to be sorted by distance, hence the scan; on a tie the earlier one
  // stays.
  int nearest = 0;
  for (int i = 1; i < count; ++i)
    if (hitInfo[static_cast<size_t>(i)].distance < hitInfo[static_cast<size_t>(nearest)].distance) nearest = i;
  // Only the nearest is judged: a low hit outside the box is a miss.
  const Vector3& p = hitInfo[static_cast<size_t>(nearest)].point;
  // Height or box is enough: with maskHeight at 20, a hit at height 25 counts even outside the
  // box, while one at 5 must lie inside.
  return p.y > maskHeight || bounds.Contains(p) ? nearest : -1;
}

bool RaycastManager::TryCast(const Ray& ray, RaycastHit& hit, bool ignoreObstacles) {
  return TryCast(ray, hit, ignoreObstacles, useSphereCast);
}

bool RaycastManager::TryCast(const Ray& ray, RaycastHit& hit, bool ignoreObstacles, bool sphereCast) {
  const int i = CastForHitInfo(ray, ignoreObstacles, sphereCast);
  // A miss clears hit, so the caller is not left with an older result.
  hit = i >= 0 ? hitInfo[static_cast<size_t>(i)] : RaycastHit{};
  return i >= 0;
}

bool RaycastManager::RecalculatePositionAndNormal(Vector2 viewport, bool ignoreObstacles, Vector3& position,
                                                  Vector3& normal) {
  return RecalculatePositionAndNormal(viewport, ignoreObstacles, position, normal, useSphereCast);
}

bool RaycastManager::RecalculatePositionAndNormal(Vector2 viewport, bool ignoreObstacles, Vector3& position,
                                                  Vector3& normal, bool sphereCast) {
  const Ray ray = RayThrough(viewport);
  const int i = CastForHitInfo(ray, ignoreObstacles, sphereCast);
  const City::WorldBehaviour* w = world.Get();
  if (i >= 0) {
    position = hitInfo[static_cast<size_t>(i)].point;
    normal = hitInfo[static_cast<size_t>(i)].normal;
  } else {
    // The ray hit nothing usable, so the aim slides along the fallback frame and takes its normal
    // from the terrain, or up without a world.
    position = GetWorldPosition(ray);
    normal = w ? w->GetNormal(position) : Vector3::up();
  }
  // The aim never jumps to the origin: a zero point repeats the last good one.
  if (position.sqrMagnitude() >= 1e-10f) {
    // Stored before the point is pulled into the box, because the comparison further down uses
    // lastPosition to tell whether the pull moved it.
    lastPosition = position;
    lastNormal = normal;
  }
  position = lastPosition;
  normal = lastNormal;
  position = bounds.ClosestPoint(position);
  // The limit is on the squared distance, so a shift under 0.00001 units counts as no move and
  // keeps the height found by the cast.
  if ((position - lastPosition).sqrMagnitude() < 1e-10f) return false;
  if (w) position.y = w->GetHeight(position);
  return true;
}

// Finds where the ray passes closest to each side and keeps the side with the smallest gap. Before
// SetUpFrame has filled edges the result is the zero vector, which the caller replaces with its
// last good point.
Vector3 RaycastManager::GetWorldPosition(const Ray& ray) const {
  float best = std::numeric_limits<float>::max();
  Vector3 result;
  for (const Ray& edge : edges) {
    Vector3 pA, pB;
    Helpers::LineLineIntersect(ray, edge, pA, pB);
    const Vector3 c = Helpers::ClosestPointOnLine(edge.origin, edge.origin + edge.direction * (2.0f * edgeOffset), pB);
    // On equal distances the earlier edge keeps it.
    const float d = (pA - c).magnitude();
    if (d < best) {
      best = d;
      result = c;
    }
  }
  return result;
}

// Looks through the hits for the nearest disaster of the wanted type; a nearer hit on something
// else does not block it. Triggers count here.
bool RaycastManager::CastForDisasters(Vector2 viewport, DisasterType disasterType, RaycastHit& hit) {
  hit = RaycastHit{};
  if (hitInfo.empty()) return false;
  const Ray ray = RayThrough(viewport);
  const int32_t layers = Constants::LayerMasks::Get(Constants::Layers::Disaster);
  const std::span<RaycastHit> buffer(hitInfo);
  const int count = useSphereCast ? Physics::SphereCastNonAlloc(ray, castRadius, buffer, maxPickingDistance, layers,
                                                                QueryTriggerInteraction::Collide)
                                  : Physics::RaycastNonAlloc(ray, buffer, maxPickingDistance, layers,
                                                             QueryTriggerInteraction::Collide);
  const RaycastHit* held = nullptr;
  for (int i = 0; i < count; ++i) {
    const RaycastHit& h = hitInfo[static_cast<size_t>(i)];
    // Both conditions must hold, which is stricter than the either-or test in CastForHitInfo.
    if (!(h.point.y > maskHeight) || !bounds.Contains(h.point)) continue;
    // Drops hits no nearer than the one held before the costlier component lookup.
    if (held && !(h.distance < held->distance)) continue;
    const Collider* collider = h.collider;
    const GameObject* g = collider ? collider->gameObject() : nullptr;
    const Disaster* d = g ? g->GetComponent<Disaster>() : nullptr;
    // The collider may sit on a child object, so the parents are searched when its own object has
    // no Disaster.
    if (!d) d = g ? g->GetComponentInParent<Disaster>() : nullptr;
    if (d && d->DisasterType() == disasterType) held = &h;
  }
  // held points into the shared buffer, so the hit is copied out before another cast overwrites
  // it.
  if (held) hit = *held;
  return held != nullptr;
}

void RaycastManager::OnValidate() {
  const std::string where = DataPlace(*this);
  if (maxCastCount < 1) Log::Error("{0}: RaycastManager.maxCastCount must be at least 1 ({1})", where, maxCastCount);
  const struct {
    const char* field;
    float value;
  } positives[] = {{"RaycastManager.castRadius", castRadius},
                   {"RaycastManager.maxPickingDistance", maxPickingDistance},
                   {"RaycastManager.edgeOffset", edgeOffset}};
  // The negated comparison also reports NaN, and the second test infinity. This only logs; the
  // values stay as they are.
  for (const auto& p : positives)
    if (!(p.value > 0.0f) || !std::isfinite(p.value))
      Log::Error("{0}: {1} must be a finite number above 0 ({2})", where, p.field, p.value);
}

void RaycastManager::DescribeType(Reflect::TypeBuilder<RaycastManager>& t) {
  t.Base<Component>();
  t.Field("world", &RaycastManager::world);
  t.Field("orbitCamera", &RaycastManager::orbitCamera);
  t.Field("mask", &RaycastManager::mask);
  t.Field("obstacleMask", &RaycastManager::obstacleMask);
  t.Field("maxCastCount", &RaycastManager::maxCastCount);
  t.Field("useSphereCast", &RaycastManager::useSphereCast);
  t.Field("castRadius", &RaycastManager::castRadius);
  t.Field("shrinkCastRadiusOnNonMobilePlatforms", &RaycastManager::shrinkCastRadiusOnNonMobilePlatforms);
  t.Field("maxPickingDistance", &RaycastManager::maxPickingDistance);
  t.Field("edgeOffset", &RaycastManager::edgeOffset);
  // The last three are run-time results of set-up and picking, so they are not serialized.
  t.Field("maskHeight", &RaycastManager::maskHeight).serialized = false;
  t.Field("lastPosition", &RaycastManager::lastPosition).serialized = false;
  t.Field("lastNormal", &RaycastManager::lastNormal).serialized = false;
}

REGISTER_TYPE(RaycastManager)
