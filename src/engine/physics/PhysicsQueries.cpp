// The Physics facade: settings and the ray, sphere and box queries. Bullet's
// broadphase finds the colliders near a query; each collider then answers
// with its own exact geometry (rays, closest points) or, for sweeps and box
// overlaps, through Bullet's narrow phase.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Candidate = PhysicsWorld::Impl::Candidate;

// Null when the current engine has no physics world. Getters, casts and overlap queries go through
// here and then answer with a default or an empty result, while the setters take
// PhysicsWorld::Of() instead.
PhysicsWorld::Impl* World() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->impl() : nullptr;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An infinite maxDistance passes, as ClipToWorld cuts it later; zero, negative and NaN fail the
// comparison. Comparing the normalised direction with zero turns away a direction that cannot be
// normalised, which would leave the cast with nowhere to go.
bool ValidCast(const Vector3& origin, const Vector3& direction, float maxDistance) {
  return Finite(origin) && Finite(direction) && direction.normalized() != Vector3::zero() && maxDistance > 0.0f;
}

// Collects the colliders of the Bullet objects a broadphase query visits.
struct Gather : btBroadphaseRayCallback {
  std::vector<ColliderState*>& out;
  explicit Gather(std::vector<ColliderState*>& o) : out(o) {}
  // A static or satellite collider has a Bullet object of its own, while child colliders share
  // their body's, so each collider is reached through exactly one object. A body hands over all
  // its children, even those far from the query; the exact tests that follow drop them.
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject)
      out.push_back(static_cast<ColliderState*>(o->getUserPointer()));
    else if (o->getUserIndex() == kBodyObject)
      for (ColliderState* s : static_cast<BodyState*>(o->getUserPointer())->children) out.push_back(s);
    return true;
  }
};

// Narrows [t0, t1] of the cast to where it is inside the box; false when
// it never enters it.
bool ClipCastToBox(const Vector3& lo, const Vector3& hi, const Vector3& origin, const Vector3& dir, float& t0,
                   float& t1) {
  // Slab test, one axis at a time. With lo 0, hi 2, origin -1 and direction 1 on an axis, ta is 1
  // and tb is 3, so a range of [0, 10] becomes [1, 3]. On false, t0 and t1 may be left half
  // narrowed and mean nothing.
  for (int a = 0; a < 3; ++a) {
    // A cast running along this pair of faces cannot cross them, and dividing by the tiny
    // component would give huge values or NaN. The origin alone decides: outside the faces is a
    // miss, between them leaves the range as it is.
    if (std::fabs(dir[a]) < 1e-12f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
      continue;
    }
    float ta = (lo[a] - origin[a]) / dir[a], tb = (hi[a] - origin[a]) / dir[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    // Strictly greater, so a cast that meets the box in a single point still counts.
    if (t0 > t1) return false;
  }
  return true;
}

// Length of the cast inside the box of everything in the world (padded);
// negative when it never enters it. Keeps endless rays finite for Bullet.
float ClipToWorld(const btBroadphaseInterface& broadphase, const Vector3& origin, const Vector3& dir, float maxDistance,
                  float pad) {
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  const Vector3 padding = Vector3::one() * pad;
  // The result is the exit t1, measured from the origin, and not the length t1 - t0, because the
  // cast still starts at its origin. With a world from -50 to 50 on x, an origin at -60, a
  // direction of +x, no distance limit and a pad of 0.01, the range is [9.99, 110.01] and 110.01
  // is returned.
  float t0 = 0.0f, t1 = maxDistance;
  return ClipCastToBox(ToVector3(mn) - padding, ToVector3(mx) + padding, origin, dir, t0, t1) ? t1 : -1.0f;
}

// Finds the colliders whose broadphase boxes the cast may meet; a radius above zero widens the
// walk for a sphere, zero gives a plain ray. The order of the result means nothing, so the queries
// sort after their exact tests.
void RayCandidates(btBroadphaseInterface& broadphase, const Vector3& origin, const Vector3& dir, float length,
                   float radius, std::vector<ColliderState*>& out) {
  out.clear();
  Gather g(out);
  btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
  for (int a = 0; a < 3; ++a) {
    // Bullet's tree walk reads the inverse direction, the signs and the length from the callback,
    // so they must be set before rayTest. A zero component gets a very large inverse in place of a
    // division by zero, and the sign selects which side of a box the ray enters first.
    g.m_rayDirectionInverse[a] = dir[a] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
    g.m_signs[a] = g.m_rayDirectionInverse[a] < 0.0;
  }
  g.m_lambda_max = length;
  btVector3 r(radius, radius, radius);
  broadphase.rayTest(from, to, g, -r, r);
}

// The body comes from the collider's record, as set when it was last placed, so it matches the
// state the query ran against. A collider without a body reports its own transform.
void FillObjects(RaycastHit& hit, ColliderState& s) {
  hit.collider = s.collider;
  hit.rigidbody = s.body ? s.body->rigidbody : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &s.collider->transform();
}

void SortByDistance(std::vector<Candidate>& out) {
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    // Equal distances fall back to seq, the number given at registration. std::sort does not keep
    // the order of equals, so without this the nearest hit, and which hits fit into a short result
    // span, could change from one call to the next.
    return a.distance != b.distance ? a.distance < b.distance : a.state->seq < b.state->seq;
  });
}

// The sweep of a sphere against one shape: the earliest touch.
struct SweepResult : btCollisionWorld::ConvexResultCallback {
  btTransform shapeTransform;
  btVector3 point, normal;
  bool hit = false;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // The first touch is taken whatever its fraction; after that a farther one is ignored and the
    // best fraction so far is handed back to Bullet.
    if (r.m_hitFraction > m_closestHitFraction && hit) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    point = r.m_hitPointLocal;  // Bullet reports it in world space
    // A normal given in the shape's space is turned into the world by the shape's rotation, so
    // shapeTransform has to be set before the sweep starts.
    normal = normalInWorldSpace ? r.m_hitNormalLocal : shapeTransform.getBasis() * r.m_hitNormalLocal;
    hit = true;
    return r.m_hitFraction;
  }
};

// The nearest point of a collider to a query's centre, and its distance.
struct Nearest {
  Vector3 point;
  float distance;
};
// Measures with the collider's own geometry at its present frame. A distance of zero means that
// the centre is on or inside the collider; OverlapBoxQuery relies on this, and OverlapSphereQuery
// compares the distance with its radius.
Nearest NearestTo(const ColliderState& s, const Vector3& center) {
  const Collider& c = *s.collider;
  Vector3 p = c.ComputeClosestPoint(c.frame(), center);
  return {p, (p - center).magnitude()};
}

// Only point, distance and the object pointers are filled. The normal and triangle index keep
// their defaults, since an overlap has no direction of travel.
void AddOverlap(ColliderState& s, const Nearest& n, std::vector<Candidate>& out) {
  RaycastHit hit;
  hit.point = n.point;
  hit.distance = n.distance;
  FillObjects(hit, s);
  out.push_back({&s, n.distance, hit});
}

struct AnyOverlap : btCollisionWorld::ContactResultCallback {
  bool found = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // A positive distance is a gap between the two shapes, so such a point is no overlap; zero,
    // bare touching, is one.
    if (cp.getDistance() <= 0.0f) found = true;
    return 0;
  }
};

// A child collider has no object of its own and answers with its body's. The collider must be
// placed, which Accepts has checked for the sweeps of SphereCastQuery.
btCollisionObject* ObjectOf(ColliderState& s) {
  return s.placement == ColliderPlacement::Child ? s.body->body.get() : s.object.get();
}

// Bullet's sweep of a sphere against the triangles of a concave shape,
// triangle by triangle as its own query does it, but skipping at once the
// triangles the sphere cannot reach (the shape hands over whole grid cells
// around the sweep's box): those whose box misses the sweep's, and those
// whose plane the sphere stays in front of by more than its radius all the
// way (a distance to a plane changes linearly along the sweep).
struct SweepTriangles : btTriangleConvexcastCallback {
  btVector3 lo, hi;      // the sweep's box in the shape's space
  btVector3 start, end;  // the sphere's centre in the shape's space
  btScalar radius;
  btVector3 point, normal;
  bool hit = false;
  SweepTriangles(const btConvexShape& cast, btScalar castRadius, const btTransform& from, const btTransform& to,
                 const btTransform& shapeToWorld, btScalar margin)
      : btTriangleConvexcastCallback(&cast, from, to, shapeToWorld, margin), radius(castRadius) {
    // The same zero that SweepSphere passes to objectQuerySingle for the other shapes, so both
    // ways of sweeping treat penetration alike.
    m_allowedPenetration = 0.0f;
    // Triangles arrive in the shape's space, so the sphere's path is brought there once rather
    // than each triangle out to the world. The transform only turns and moves, so the radius holds
    // in both spaces.
    const btTransform toShape = shapeToWorld.inverse();
    start = toShape * from.getOrigin();
    end = toShape * to.getOrigin();
    // For a centre going from (0, 5, 0) to (0, 1, 0) with radius 0.5, the box runs from (-0.5,
    // 0.5, -0.5) to (0.5, 5.5, 0.5). SweepSphere also hands this box to processAllTriangles to
    // choose the cells.
    const btVector3 reach(radius, radius, radius);
    lo = start;
    lo.setMin(end);
    lo -= reach;
    hi = start;
    hi.setMax(end);
    hi += reach;
  }
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    for (int a = 0; a < 3; ++a) {
      const btScalar t0 = triangle[0][a], t1 = triangle[1][a], t2 = triangle[2][a];
      if (std::max({t0, t1, t2}) < lo[a] || std::min({t0, t1, t2}) > hi[a]) return;
    }
    btVector3 n = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    const btScalar length = n.length();
    // A triangle squashed to a line or point has no plane to measure from, so it skips this test
    // and goes to Bullet's own.
    if (length > 0.0f) {
      n /= length;
      // Signed distances of the sphere's centre from the plane at both ends. With radius 0.5,
      // distances of 3 and 0.8 rule the triangle out; 3 and 0.2 do not, nor do 3 and -3, where the
      // sphere passes through the plane.
      const btScalar a = n.dot(start - triangle[0]), b = n.dot(end - triangle[0]);
      // Either side: a sphere wholly behind the plane is as far from it.
      if ((a > radius && b > radius) || (a < -radius && b < -radius)) return;
    }
    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
  }
  // The stored m_hitFraction is what later triangles must beat, and SweepSphere reads it back to
  // work out the distance.
  btScalar reportHit(const btVector3& hitNormal, const btVector3& hitPoint, btScalar fraction, int, int) override {
    // Only nearer touches are reported; point and normal are in the world.
    m_hitFraction = fraction;
    point = hitPoint;
    normal = hitNormal;
    hit = true;
    return fraction;
  }
};

// Length of a sweep piece over a height field: a box around a short piece
// holds few cells, and the pieces are tried nearest first, so a cast stops
// soon after the ray reaches the ground instead of testing every triangle
// under the whole cast.
float SweepPieceLength(const HeightFieldCollider& hf, float radius) {
  // With radius 0.3 and cells of 1 by 2 a piece is 2 long. BuildShape makes a height-field surface
  // only from cell sizes above zero, so the loop in SweepSphere moves on with each piece.
  return std::max({2.0f * radius, hf.cellSizeX(), hf.cellSizeZ()});
}

}  // namespace

// ------------------------------------------------------------ the world side

bool PhysicsWorld::Impl::Accepts(const ColliderState& s, int32_t mask, QueryTriggerInteraction triggers) const {
  if (s.placement == ColliderPlacement::None) return false;
  const Collider& c = *s.collider;
  // The mask is read as 32 bits, one for each layer: layer 3 needs bit 3, the value 8, and a mask
  // of -1 lets every layer through. The cast to unsigned keeps the shift free of sign extension.
  if (!((static_cast<uint32_t>(mask) >> (c.gameObject()->layer() & 31)) & 1u)) return false;
  if (!c.isTrigger()) return true;
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

// World pose of the Bullet shape, whose origin may differ from the collider's by shapeOffset. A
// direct body holds the collider's shape itself, so the body's pose is the shape's; otherwise the
// child's place in the compound is added. childIndex is set by RebuildBody, so pending changes
// must be flushed first.
btTransform PhysicsWorld::Impl::ShapeTransform(const ColliderState& s) const {
  if (s.placement == ColliderPlacement::Child)
    return s.body->direct ? s.body->body->getWorldTransform()
                          : s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.childIndex);
  return s.object ? s.object->getWorldTransform() : btTransform::getIdentity();
}

void PhysicsWorld::Impl::RayQuery(const Ray& ray, float maxDistance, int32_t mask, QueryTriggerInteraction triggers,
                                  std::vector<Candidate>& out) {
  out.clear();
  // Pending placements and moved transforms are applied first. Otherwise the broadphase would
  // still hold old boxes while CastRay reads the colliders' present frames, and a collider just
  // moved into the ray would not be offered as a candidate.
  Flush(true);
  // The clipped length only bounds the broadphase walk; CastRay below still gets the full
  // maxDistance. The small pad gives a world that is flat along an axis some thickness.
  float length = ClipToWorld(*broadphase, ray.origin, ray.direction, maxDistance, 0.01f);
  if (length < 0.0f) return;
  // The candidates list belongs to the world and is refilled by each query, as is the scratch list
  // the facade passes for out. Two queries on one world must therefore not overlap, and hits have
  // to be copied out before the next one.
  RayCandidates(*broadphase, ray.origin, ray.direction, length, 0.0f, candidates);
  for (ColliderState* s : candidates) {
    if (!Accepts(*s, mask, triggers)) continue;
    RaycastHit hit;
    if (!s->collider->CastRay(s->collider->frame(), ray, maxDistance, hit)) continue;
    FillObjects(hit, *s);
    out.push_back({s, hit.distance, hit});
  }
  SortByDistance(out);
}

void PhysicsWorld::Impl::SphereCastQuery(const Ray& ray, float radius, float maxDistance, int32_t mask,
                                         QueryTriggerInteraction triggers, std::vector<Candidate>& out) {
  // A sphere without size is a ray, which also spares Bullet a shape with a zero or negative
  // radius.
  if (radius <= 0.0f) {
    RayQuery(ray, maxDistance, mask, triggers, out);
    return;
  }
  out.clear();
  Flush(true);
  // The centre can be a whole radius outside the world's box while the sphere touches something in
  // it, so the pad grows by the radius.
  float length = ClipToWorld(*broadphase, ray.origin, ray.direction, maxDistance, radius + 0.01f);
  if (length < 0.0f) return;
  RayCandidates(*broadphase, ray.origin, ray.direction, length, radius, candidates);
  for (ColliderState* s : candidates) {
    if (!s->shape || !Accepts(*s, mask, triggers)) continue;
    const Collider& c = *s->collider;
    // What the sphere starts in is not hit (an overlap query finds it). The
    // box rules out most at once: the nearest point on a terrain far below
    // is a search over every cell within reach.
    const Collider::Frame frame = c.frame();
    // Squared, to compare without square roots: radius 0.5 gives 0.25, and a surface 0.4 away
    // gives 0.16, so that collider is skipped. The costlier closest point is computed only when
    // the box is already within reach.
    const float reach = radius * radius;
    if ((c.ComputeBounds(frame).ClosestPoint(ray.origin) - ray.origin).sqrMagnitude() <= reach &&
        (c.ComputeClosestPoint(frame, ray.origin) - ray.origin).sqrMagnitude() <= reach)
      continue;
    RaycastHit hit;
    if (!SweepSphere(*s, ray, radius, length, hit)) continue;
    FillObjects(hit, *s);
    out.push_back({s, hit.distance, hit});
  }
  SortByDistance(out);
}

// Finds the first touch of the sphere with one collider. The hit's distance is how far the centre
// has travelled, not how far the touched point lies from the origin. Height fields are swept in
// pieces unless whole is set; other shapes go through Bullet in a single sweep. On a miss hit is
// left as it was.
bool PhysicsWorld::Impl::SweepSphere(ColliderState& s, const Ray& ray, float radius, float length, RaycastHit& hit,
                                     bool whole) {
  btSphereShape sphere(radius);
  const btTransform shapeTransform = ShapeTransform(s);
  float start = 0.0f, reported = length;
  btVector3 point, normal;
  bool found = false;
  // The concave flag matters here: a height field with too few columns or no cell size is given an
  // empty shape, which must not be cast to btConcaveShape below.
  if (s.collider->shape() == ColliderShape::HeightField && !whole && s.concave) {
    // Only where the sphere can reach the surface's box, piece by piece.
    const Collider& c = *s.collider;
    const Bounds box = c.ComputeBounds(c.frame());
    const Vector3 reach = Vector3::one() * radius;
    float t0 = 0.0f, t1 = length;
    // Growing the box by the radius turns the question into one about the centre alone: t0 to t1
    // is where the centre is near enough for a touch.
    if (!ClipCastToBox(box.min() - reach, box.max() + reach, ray.origin, ray.direction, t0, t1)) return false;
    const float piece = SweepPieceLength(static_cast<const HeightFieldCollider&>(c), radius);
    const auto& concave = static_cast<const btConcaveShape&>(*s.shape);
    // From t0 = 4 to t1 = 9 with pieces of 2, the sweeps cover [4, 6], [6, 8] and [8, 9]. The
    // pieces run in order along the cast, so the first one with a touch holds the earliest and the
    // loop can end.
    for (float a = t0; a < t1 && !found; a += piece) {
      const float b = std::min(t1, a + piece);
      const btTransform from = ToBullet(ray.GetPoint(a), Quaternion::identity());
      const btTransform to = ToBullet(ray.GetPoint(b), Quaternion::identity());
      SweepTriangles sweep(sphere, radius, from, to, shapeTransform, concave.getMargin());
      concave.processAllTriangles(&sweep, sweep.lo, sweep.hi);
      if (!sweep.hit) continue;
      found = true;
      start = a;
      // The fraction counts along this piece only. A touch at 0.25 of the piece [6, 8] gives 0.5,
      // and with start = 6 the final distance is 6.5.
      reported = static_cast<float>(sweep.m_hitFraction) * (b - a);
      point = sweep.point;
      normal = sweep.normal;
    }
  } else {
    SweepResult r;
    r.shapeTransform = shapeTransform;
    const btTransform from = ToBullet(ray.origin, Quaternion::identity());
    const btTransform to = ToBullet(ray.GetPoint(length), Quaternion::identity());
    // The shape and its own transform are passed, not the body's compound, so a child collider is
    // swept apart from its siblings; the object only stands for the owner.
    btCollisionWorld::objectQuerySingle(&sphere, from, to, ObjectOf(s), s.shape.get(), shapeTransform, r, 0.0f);
    found = r.hit;
    reported = static_cast<float>(r.m_closestHitFraction) * length;
    point = r.point;
    normal = r.normal;
  }
  if (!found) return false;
  hit.distance = start + reported;
  hit.point = ToVector3(point);
  hit.normal = ToVector3(normal).normalized();
  // A surface met from behind may report a normal that runs along the cast. For a cast straight
  // down, (0, -1, 0) is turned into (0, 1, 0), so that callers get a normal facing the caster.
  if (Vector3::Dot(hit.normal, ray.direction) > 0.0f) hit.normal = -hit.normal;
  return true;
}

void PhysicsWorld::Impl::OverlapSphereQuery(const Vector3& center, float radius, int32_t mask,
                                            QueryTriggerInteraction triggers, std::vector<Candidate>& out) {
  out.clear();
  Flush(true);
  candidates.clear();
  Gather g(candidates);
  btVector3 r(radius, radius, radius);
  // The broadphase is asked with the box around the sphere, which also finds things near its
  // corners. With radius 1, a nearest point at (0.9, 0.9, 0) from the centre is about 1.27 away
  // and fails the distance test below.
  broadphase->aabbTest(ToBullet(center) - r, ToBullet(center) + r, g);
  for (ColliderState* s : candidates) {
    if (!Accepts(*s, mask, triggers)) continue;
    Nearest n = NearestTo(*s, center);
    // Touching counts. With a radius of zero this finds the colliders that hold the point itself.
    if (n.distance <= radius) AddOverlap(*s, n, out);
  }
  SortByDistance(out);
}

void PhysicsWorld::Impl::OverlapBoxQuery(const Vector3& center, const Vector3& halfExtents,
                                         const Quaternion& orientation, int32_t mask, QueryTriggerInteraction triggers,
                                         std::vector<Candidate>& out) {
  out.clear();
  Flush(true);
  btBoxShape box(ToBullet(halfExtents));
  // Probe and target are throwaway objects that are not added to the world, so they leave its
  // pairs and contacts alone. The shapes they point to are owned elsewhere and must outlive the
  // tests.
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(ToBullet(center, orientation.normalized()));
  btVector3 mn, mx;
  box.getAabb(probe.getWorldTransform(), mn, mx);
  candidates.clear();
  Gather g(candidates);
  broadphase->aabbTest(mn, mx, g);
  btCollisionObject target;
  for (ColliderState* s : candidates) {
    if (!s->shape || !Accepts(*s, mask, triggers)) continue;
    // Taken from the box's centre, and also the distance the results are sorted by, even when the
    // contact test is what finds the overlap.
    Nearest n = NearestTo(*s, center);
    // Inside the shape (or the ground) counts even with no surface in the box.
    bool overlap = n.distance <= 0.0f;
    if (!overlap) {
      // The target wears one collider's shape at a time, so a child of a compound body is judged
      // alone and its siblings cannot make it count.
      target.setCollisionShape(s->shape.get());
      target.setWorldTransform(ShapeTransform(*s));
      AnyOverlap result;
      world->contactPairTest(&probe, &target, result);
      overlap = result.found;
    }
    if (overlap) AddOverlap(*s, n, out);
  }
  SortByDistance(out);
}

// Nearest distance from the point to the body's child colliders; satellites, such as triggers, are
// left out. When there are no children the best stays infinite and the distance to the body's
// centre of mass is used. This does not flush, so it sees the body as last built.
float PhysicsWorld::Impl::DistanceToBody(const BodyState& b, const Vector3& point) const {
  float best = Mathf::Infinity;
  for (const ColliderState* s : b.children) best = std::min(best, NearestTo(*s, point).distance);
  if (best == Mathf::Infinity) best = (ToVector3(b.body->getWorldTransform().getOrigin()) - point).magnitude();
  return best;
}

// ------------------------------------------------------------------ facade

Vector3 Physics::gravity() {
  PhysicsWorld::Impl* w = World();
  return w ? w->gravity : Vector3(0.0f, -9.81f, 0.0f);
}

// Bullet holds gravity per body here, so the world also applies it again to every placed body.
void Physics::SetGravity(const Vector3& gravity) { PhysicsWorld::Of().impl().SetGravity(gravity); }

bool Physics::queriesHitTriggers() {
  PhysicsWorld::Impl* w = World();
  return w ? w->queriesHitTriggers : true;
}

// Accepts reads the flag for each candidate that is a trigger, so a change holds from the next
// query on and needs no flush.
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Of().impl().queriesHitTriggers = value; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Layers index the collision matrix and are shifted into 32-bit masks, so a number outside 0 to
  // 31 would read or write beyond the matrix.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("Layer numbers must be between 0 and 31 (got {0} and {1})", layer1, layer2);
    return;
  }
  // The matrix changes at once, but existing objects and pairs take it up at the next flush.
  PhysicsWorld::Of().impl().SetIgnoreLayerCollision(layer1, layer2, ignore);
}

// A function-local static is made on first use, so a source can be set before any world exists and
// regardless of the order in which other statics are initialised.
Physics::LayerCollisionSource& ProjectLayerCollisionSource() {
  static Physics::LayerCollisionSource source = nullptr;
  return source;
}

// A world reads the source once, while it is constructed; setting another leaves the matrices of
// existing worlds as they are.
void Physics::SetLayerCollisionSource(LayerCollisionSource source) { ProjectLayerCollisionSource() = source; }

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("Layer numbers must be between 0 and 31 (got {0} and {1})", layer1, layer2);
    return false;
  }
  PhysicsWorld::Impl* w = World();
  return w && !w->LayersCollide(layer1, layer2);
}

// Queries and steps flush by themselves; this brings the world up to date without either.
void Physics::SyncTransforms() {
  if (PhysicsWorld::Impl* w = World()) w->Flush(true);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
  // Cleared before any check, so a miss or a refused cast leaves an empty hit instead of one from
  // an earlier call.
  hit = RaycastHit{};
  PhysicsWorld::Impl* w = World();
  if (!w || !ValidCast(origin, direction, maxDistance)) return false;
  w->RayQuery(Ray(origin, direction), maxDistance, layerMask, triggers, w->scratch);
  if (w->scratch.empty()) return false;
  // The query sorts by distance, so the front is the nearest hit.
  hit = w->scratch.front().hit;
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> result;
  PhysicsWorld::Impl* w = World();
  if (!w || !ValidCast(origin, direction, maxDistance)) return result;
  w->RayQuery(Ray(origin, direction), maxDistance, layerMask, triggers, w->scratch);
  for (const Candidate& c : w->scratch) result.push_back(c.hit);
  return result;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* w = World();
  if (!w || results.empty() || !ValidCast(origin, direction, maxDistance)) return 0;
  w->RayQuery(Ray(origin, direction), maxDistance, layerMask, triggers, w->scratch);
  // When the span is too short the nearest hits are the ones kept. Entries past the returned count
  // are not touched.
  size_t n = std::min(results.size(), w->scratch.size());
  for (size_t i = 0; i < n; ++i) results[i] = w->scratch[i].hit;
  return static_cast<int>(n);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int32_t layerMask,
                             QueryTriggerInteraction triggers) {
  return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
  hit = RaycastHit{};
  PhysicsWorld::Impl* w = World();
  // An infinite or NaN radius is refused here; zero or less passes and becomes a plain ray in
  // SphereCastQuery.
  if (!w || !ValidCast(origin, direction, maxDistance) || !std::isfinite(radius)) return false;
  w->SphereCastQuery(Ray(origin, direction), radius, maxDistance, layerMask, triggers, w->scratch);
  if (w->scratch.empty()) return false;
  hit = w->scratch.front().hit;
  return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> result;
  PhysicsWorld::Impl* w = World();
  if (!w || !ValidCast(origin, direction, maxDistance) || !std::isfinite(radius)) return result;
  w->SphereCastQuery(Ray(origin, direction), radius, maxDistance, layerMask, triggers, w->scratch);
  for (const Candidate& c : w->scratch) result.push_back(c.hit);
  return result;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int32_t layerMask,
                                QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* w = World();
  if (!w || results.empty() || !ValidCast(origin, direction, maxDistance) || !std::isfinite(radius)) return 0;
  w->SphereCastQuery(Ray(origin, direction), radius, maxDistance, layerMask, triggers, w->scratch);
  size_t n = std::min(results.size(), w->scratch.size());
  for (size_t i = 0; i < n; ++i) results[i] = w->scratch[i].hit;
  return static_cast<int>(n);
}

int Physics::SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results, float maxDistance,
                                int32_t layerMask, QueryTriggerInteraction triggers) {
  return SphereCastNonAlloc(ray.origin, radius, ray.direction, results, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> result;
  PhysicsWorld::Impl* w = World();
  // Written as a negated comparison so that NaN is refused along with negative radii.
  if (!w || !Finite(position) || !(radius >= 0.0f) || !std::isfinite(radius)) return result;
  w->OverlapSphereQuery(position, radius, layerMask, triggers, w->scratch);
  for (const Candidate& c : w->scratch) result.push_back(c.hit.collider);
  return result;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* w = World();
  if (!w || results.empty() || !Finite(position) || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  w->OverlapSphereQuery(position, radius, layerMask, triggers, w->scratch);
  size_t n = std::min(results.size(), w->scratch.size());
  for (size_t i = 0; i < n; ++i) results[i] = w->scratch[i].hit.collider;
  return static_cast<int>(n);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* w = World();
  if (!w || !Finite(position) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
  w->OverlapSphereQuery(position, radius, layerMask, triggers, w->scratch);
  // Runs the whole overlap query and only asks whether it found something, so it costs the same as
  // OverlapSphere without the copied list.
  return !w->scratch.empty();
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  std::vector<Collider*> result;
  PhysicsWorld::Impl* w = World();
  if (!w || !Finite(center) || !Finite(halfExtents)) return result;
  // A half extent's sign carries no meaning, so (-1, 2, 1) is the same box as (1, 2, 1); Bullet's
  // box shape needs sizes that are not negative.
  w->OverlapBoxQuery(center, {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
                     orientation, layerMask, triggers, w->scratch);
  for (const Candidate& c : w->scratch) result.push_back(c.hit.collider);
  return result;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* w = World();
  if (!w || results.empty() || !Finite(center) || !Finite(halfExtents)) return 0;
  w->OverlapBoxQuery(center, {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
                     orientation, layerMask, triggers, w->scratch);
  // The colliders kept are those whose nearest points lie closest to the box's centre.
  size_t n = std::min(results.size(), w->scratch.size());
  for (size_t i = 0; i < n; ++i) results[i] = w->scratch[i].hit.collider;
  return static_cast<int>(n);
}
