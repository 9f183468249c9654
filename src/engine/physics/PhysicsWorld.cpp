#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kHullMargin = 0.01f;

const FilterInfo* InfoOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return &static_cast<const BodyState*>(o->getUserPointer())->filter;
  if (o->getUserIndex() == kColliderObject) return &static_cast<const ColliderState*>(o->getUserPointer())->filter;
  return nullptr;
}

bool PairAllowed(const FilterInfo& a, const FilterInfo& b) {
  if (a.body && a.body == b.body) return false;
  if ((a.collidesWith & b.layers) == 0) return false;
  if (a.body && b.body)
    for (const BodyState* x : a.body->ignored)
      if (x == b.body) return false;
  // Triggers report only what moves (a body on one side); contacts need a
  // body the solver moves.
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.dynamic || b.dynamic;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const FilterInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const FilterInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && PairAllowed(*a, *b);
  }
};

const ColliderState* StateOfShape(const btCollisionShape* shape) {
  return shape ? static_cast<const ColliderState*>(shape->getUserPointer()) : nullptr;
}

// The layer matrix for the children of compound bodies, which Bullet pairs
// as whole objects.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  const ColliderState* a = StateOfShape(s0);
  const ColliderState* b = StateOfShape(s1);
  return !a || !b || a->world->LayersCollide(a->layer, b->layer);
}

const ColliderState* StateOfWrapper(const btCollisionObjectWrapper* w) {
  for (; w; w = w->m_parent)
    if (const ColliderState* s = StateOfShape(w->getCollisionShape())) return s;
  return nullptr;
}

// Debris touches at single points, where a real piece rests on a patch of
// its face, which resists turning. Held at two points (its foot on the
// ground and its shoulder on a neighbour), a piece swung about the line
// through them like a pendulum that never stops, and kept its whole heap
// awake; a rounded piece rocked on its side as long. So a contact of debris
// resists rolling and spinning as friction at this lever arm would.
constexpr float kDebrisContactPatch = 0.1f;

// Bodies made of hulls are debris (see RebuildBody).
bool RestsOnPatches(const btCollisionObject& o) {
  return (o.getCollisionFlags() & btCollisionObject::CF_HAS_FRICTION_ANCHOR) != 0;
}

// Bullet multiplies per-object values; our surfaces belong to colliders and
// combine by their own rules.
bool CombineSurfaces(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                     const btCollisionObjectWrapper* w1, int, int) {
  const ColliderState* a = StateOfWrapper(w0);
  const ColliderState* b = StateOfWrapper(w1);
  if (!a || !b) return false;
  const PhysicMaterial& ma = a->collider->material();
  const PhysicMaterial& mb = b->collider->material();
  cp.m_combinedFriction =
      CombineMaterial(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine, mb.frictionCombine);
  cp.m_combinedRestitution = CombineMaterial(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
  if (RestsOnPatches(*w0->getCollisionObject()) || RestsOnPatches(*w1->getCollisionObject())) {
    cp.m_combinedRollingFriction = cp.m_combinedFriction * kDebrisContactPatch;
    cp.m_combinedSpinningFriction = cp.m_combinedFriction * kDebrisContactPatch;
  }
  return true;
}

// Our drag (v / (1 + drag * dt) per step) as Bullet's damping
// (v * (1 - d)^dt).
btScalar DampingFor(float drag, float dt) {
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  return 1.0f - std::pow(1.0f + dt * drag, -1.0f / dt);
}

// The collider's frame relative to its body object's unscaled frame, from
// the local poses between them (exact and the same every time for the same
// hierarchy, unlike a difference of world poses).
void RelativePose(const Collider& c, const Rigidbody& rb, Vector3& position, Quaternion& rotation) {
  const GameObject* body = rb.gameObject();
  Vector3 local = c.localCenter();
  Quaternion rot = Quaternion::identity();
  for (const GameObject* g = c.gameObject(); g && g != body; g = g->parent()) {
    const Transform& t = g->transform();
    local = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), local);
    rot = t.localRotation() * rot;
  }
  position = Vector3::Scale(body->transform().lossyScale(), local);
  rotation = rot.normalized();
}

// Wakes the sleeping bodies among the broadphase entries it is shown.
struct WakeSleepers : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o && o->getUserIndex() == kBodyObject && o->getActivationState() == ISLAND_SLEEPING) o->activate(true);
    return true;
  }
};

// Drops the contact points of every pair of one proxy, keeping the pairs.
struct ForgetContacts : btOverlapCallback {
  explicit ForgetContacts(const btBroadphaseProxy* p) : proxy(p) {}
  bool processOverlap(btBroadphasePair& pair) override {
    if ((pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy) && pair.m_algorithm) {
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return false;
  }
  const btBroadphaseProxy* proxy;
  btManifoldArray manifolds;
};

// The convex hull of the points (x, y, z in a row), about `middle`. Bullet
// rounds a hull by its margin outside its points: built of the points
// themselves, a hull would stand out of its mesh by the margin, and the
// pieces of a shattered object, which share their cut faces, would start
// sunk into each other by twice the margin and be pushed apart. So the
// hull is shrunk by the margin and rounded back out to the mesh's faces. A
// piece too thin to shrink keeps its own points and the full margin.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<float>& points, const btVector3& middle) {
  auto hull = std::make_unique<btConvexHullShape>();
  float margin = kHullMargin;
  btConvexHullComputer shrunk;
  const float shrink = shrunk.compute(points.data(), static_cast<int>(3 * sizeof(float)),
                                      static_cast<int>(points.size() / 3), kHullMargin, 0.25f);
  if (shrink >= 0.25f * kHullMargin && shrunk.vertices.size() >= 4) {
    for (int i = 0; i < shrunk.vertices.size(); ++i) hull->addPoint(shrunk.vertices[i] - middle, false);
    margin = shrink;
  } else {
    for (size_t i = 0; i + 2 < points.size(); i += 3)
      hull->addPoint(btVector3(points[i], points[i + 1], points[i + 2]) - middle, false);
  }
  hull->recalcLocalAabb();
  hull->setMargin(margin);
  return hull;
}

// Bullet takes a body out of its list of moving bodies by searching that
// list, so a mass destroy (a whole city at a restart) was quadratic. This
// world keeps each body's place in the list (in the body's third user index)
// and takes it out as Bullet does, the last one moving into its place, so
// that the list keeps the order, and a step the result, it had before.
class IndexedDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addRigidBody(btRigidBody* body) override {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAdded(body, before);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAdded(body, before);
  }
  void removeRigidBody(btRigidBody* body) override {
    const int i = body->getUserIndex3();
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (i < 0 || i > last || m_nonStaticRigidBodies[i] != body) {
      btDiscreteDynamicsWorld::removeRigidBody(body);  // not one of ours: Bullet's search
      return;
    }
    m_nonStaticRigidBodies.swap(i, last);
    m_nonStaticRigidBodies[i]->setUserIndex3(i);
    m_nonStaticRigidBodies.pop_back();
    body->setUserIndex3(-1);
    btCollisionWorld::removeCollisionObject(body);
  }

 private:
  void NoteAdded(btRigidBody* body, int before) {
    if (m_nonStaticRigidBodies.size() == before + 1 && m_nonStaticRigidBodies[before] == body)
      body->setUserIndex3(before);
  }
};

// How far beyond touching a body still counts as resting on a collider.
constexpr float kWakeMargin = 0.05f;

}  // namespace

// ------------------------------------------------------------------ records

ColliderState::ColliderState() = default;
ColliderState::~ColliderState() = default;
BodyState::BodyState() = default;
BodyState::~BodyState() = default;
JointState::JointState() = default;
JointState::~JointState() = default;

bool BodyState::awake() const { return inWorld && (kinematic() || body->getActivationState() != ISLAND_SLEEPING); }

Vector3 BodyState::ObjectPosition() const {
  const btTransform& t = body->getWorldTransform();
  return ToVector3(t.getOrigin()) - ToQuaternion(t.getRotation()) * centerOfMass;
}

Quaternion BodyState::ObjectRotation() const { return ToQuaternion(body->getWorldTransform().getRotation()); }

btTransform BodyState::BodyTransformFor(const Vector3& position, const Quaternion& rotation) const {
  return ToBullet(position + rotation * centerOfMass, rotation);
}

// -------------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->keeper = this; }
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of() { return Engine::CurrentSystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() { return Engine::FindCurrentSystem<PhysicsWorld>(); }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }

void PhysicsWorld::ComponentAttached(Component& component) { impl_->ComponentAttached(component); }

void PhysicsWorld::ComponentDestroyed(Component& component) {
  // Told of its colliders, bodies and joints and of contact listeners.
  // Colliders and bodies leave when disabled; this covers any that did not.
  if (auto* c = dynamic_cast<Collider*>(&component))
    impl_->UnregisterCollider(*c);
  else if (auto* rb = dynamic_cast<Rigidbody*>(&component))
    impl_->UnregisterBody(*rb);
  else if (auto* j = dynamic_cast<Joint*>(&component))
    impl_->UnregisterJoint(*j);
  else
    impl_->ListenerDestroyed(component);
}

void PhysicsWorld::SyncTransforms() { impl_->Flush(true); }

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

uint64_t PhysicsWorld::pairScanCount() const { return impl_->pairScans; }

PhysicsWorld::Impl::Impl() {
  for (uint32_t& row : collisionMatrix) row = ~0u;
  if (Physics::LayerCollisionSource source = ProjectLayerCollisionSource()) {
    const Physics::LayerCollisionRows rows = source();
    std::copy(rows.begin(), rows.end(), collisionMatrix);
  }
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  groundContacts = UseFlatGroundContacts(*configuration, *dispatcher);
  pairCache = MakeProxyPairCache();
  broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<IndexedDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
  pairFilter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
  // Two friction directions on every contact point. With Bullet's one, a
  // point holds only along the way it already slides (or, when still, along
  // one fixed direction): a push across that, as a heap's pieces and a
  // leaning board give each other, goes unresisted, so such bodies crept at
  // a tenth of a metre a second and never slept.
  world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  world->setGravity(ToBullet(gravity));
  // Static colliders are refreshed by us when they move.
  world->setForceUpdateAllAabbs(false);
  // Process-wide hooks, the same for every world: they only read the records
  // reached through the shapes.
  gContactAddedCallback = &CombineSurfaces;
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  fixedBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints) {
    RemoveJoint(*j);
    j->joint->state_ = nullptr;
  }
  for (auto& c : colliders) {
    RemoveObject(*c);
    c->collider->state_ = nullptr;
  }
  for (auto& b : bodies) {
    RemoveBodyFromWorld(*b);
    b->rigidbody->state_ = nullptr;
  }
  joints.clear();
  colliders.clear();
  bodies.clear();
  world.reset();
}

void PhysicsWorld::Impl::SetGravity(const Vector3& value) {
  gravity = value;
  world->setGravity(ToBullet(value));
  for (auto& b : bodies)
    if (b->placed) ApplyBodySettings(*b);
}

void PhysicsWorld::Impl::SetIgnoreLayerCollision(int a, int b, bool ignore) {
  uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    collisionMatrix[a] &= ~bitB;
    collisionMatrix[b] &= ~bitA;
  } else {
    collisionMatrix[a] |= bitB;
    collisionMatrix[b] |= bitA;
  }
  refilterAll = true;
}

// --------------------------------------------------------------- membership

void PhysicsWorld::Impl::RegisterCollider(Collider& c) {
  if (c.state_) return;
  ColliderState* s = AddRecord(colliders, this, nextSeq++, c);
  s->collider = &c;
  c.state_ = s;
  keeper->Keep(c);
  unplacedColliders.push_back(s);
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  UnplaceCollider(*s);
  EraseValue(unplacedColliders, s);
  EraseValue(dirtyColliders, s);
  c.state_ = nullptr;
  RemoveRecord(colliders, s);
}

void PhysicsWorld::Impl::ColliderChanged(ColliderState& s, bool heightsOnly) {
  if (!heightsOnly)
    s.heightsDirty = false;
  else if (!s.dirty)
    s.heightsDirty = true;
  if (!s.dirty) {
    s.dirty = true;
    dirtyColliders.push_back(&s);
  }
}

void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb) {
  if (rb.state_) return;
  BodyState* b = AddRecord(bodies, this, nextSeq++, rb);
  b->rigidbody = &rb;
  rb.state_ = b;
  keeper->Keep(rb);
  unplacedBodies.push_back(b);
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  if (b->placed) {
    // Keep what the body was doing, should it come back.
    rb.velocity_ = ToVector3(b->body->getLinearVelocity());
    rb.angularVelocity_ = ToVector3(b->body->getAngularVelocity());
  }
  UnplaceBody(*b);
  EraseValue(unplacedBodies, b);
  EraseValue(dirtyBodies, b);
  EraseValue(joiningBodies, b);
  EraseValue(fallingAsleep, b);
  rb.state_ = nullptr;
  RemoveRecord(bodies, b);
}

void PhysicsWorld::Impl::BodyChanged(BodyState& b, bool shape) {
  if (shape) b.shapeDirty = true;
  if (!b.dirty) {
    b.dirty = true;
    dirtyBodies.push_back(&b);
  }
}

void PhysicsWorld::Impl::SleepOnJoin(BodyState& b) {
  if (b.sleepOnJoin) return;
  b.sleepOnJoin = true;
  fallingAsleep.push_back(&b);
}

BodyState* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
  Rigidbody* rb = c.attachedRigidbody();
  return rb ? rb->state_ : nullptr;
}

// ------------------------------------------------------------------- flush

void PhysicsWorld::Impl::Flush(bool poses) {
  if (refilterAll) {
    refilterAll = false;
    for (auto& c : colliders) {
      c->filter.collidesWith = collisionMatrix[c->layer & 31];
      if (c->object) Refilter(*c);
    }
    for (auto& b : bodies) {
      if (!b->placed) continue;
      BodyChanged(*b, true);
      b->refilter = true;
    }
  }
  while (!unplacedBodies.empty() || !unplacedColliders.empty() || !dirtyColliders.empty()) {
    if (!unplacedBodies.empty()) {
      std::vector<BodyState*> list;
      list.swap(unplacedBodies);
      for (BodyState* b : list) PlaceBody(*b);
      continue;
    }
    if (!dirtyColliders.empty()) {
      std::vector<ColliderState*> list;
      list.swap(dirtyColliders);
      for (ColliderState* s : list) {
        s->dirty = false;
        if (s->heightsDirty && s->placement != ColliderPlacement::None && s->shape) {
          s->heightsDirty = false;
          UpdateHeights(*s);
          continue;
        }
        s->heightsDirty = false;
        if (s->placement == ColliderPlacement::None) continue;  // placed fresh below
        UnplaceCollider(*s);
        unplacedColliders.push_back(s);
      }
    }
    std::vector<ColliderState*> list;
    list.swap(unplacedColliders);
    for (ColliderState* s : list) PlaceCollider(*s);
  }
  if (!dirtyBodies.empty()) {
    std::vector<BodyState*> list;
    list.swap(dirtyBodies);
    for (BodyState* b : list) {
      b->dirty = false;
      if (!b->placed) continue;
      if (b->shapeDirty)
        RebuildBody(*b);
      else
        ApplyBodySettings(*b);
      if (b->refilter) Refilter(*b);
    }
  }
  if (!joiningBodies.empty()) {
    std::vector<BodyState*> list;
    list.swap(joiningBodies);
    for (BodyState* b : list)
      if (b->placed) AddBodyToWorld(*b);
  }
  if (jointsDirty) {
    jointsDirty = false;
    for (auto& j : joints)
      if (j->dirty) BuildJoint(*j);
  }
  if (!fallingAsleep.empty()) {
    // As Sleep does on a placed body, once everything above is in place.
    std::vector<BodyState*> list;
    list.swap(fallingAsleep);
    for (BodyState* b : list) {
      b->sleepOnJoin = false;
      if (!b->placed || b->rigidbody->isKinematic()) continue;
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
      b->body->setActivationState(ISLAND_SLEEPING);
    }
  }
  if (poses && poseStamp != Transform::poseChangeCount()) {
    ReadPoses();
    poseStamp = Transform::poseChangeCount();
  }
}

// ------------------------------------------------------------------ shapes

void PhysicsWorld::Impl::BuildShape(ColliderState& s) {
  const Collider& c = *s.collider;
  const Collider::Frame f = c.frame();
  s.shape.reset();
  s.meshInterface.reset();
  s.meshVertices.clear();
  s.meshIndices.clear();
  s.heights.clear();
  s.concave = false;
  s.volume = 0.0f;
  s.shapeOffset = Vector3::zero();
  s.builtScale = f.signedScale;
  const bool moving = s.body && !s.body->kinematic() && !c.isTrigger();
  switch (c.shape()) {
    case ColliderShape::Box: {
      Vector3 h = static_cast<const BoxCollider&>(c).WorldHalfExtents(f);
      s.shape = std::make_unique<btBoxShape>(ToBullet(h));
      s.volume = 8.0f * h.x * h.y * h.z;
      break;
    }
    case ColliderShape::Sphere: {
      float r = static_cast<const SphereCollider&>(c).WorldRadius(f);
      s.shape = std::make_unique<btSphereShape>(r);
      s.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
      break;
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      CapsuleCollider::WorldShape w = capsule.ComputeWorldShape(f);
      float length = 2.0f * w.halfSegment;
      if (capsule.direction() == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(w.radius, length);
      else if (capsule.direction() == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(w.radius, length);
      else
        s.shape = std::make_unique<btCapsuleShape>(w.radius, length);
      s.volume = Mathf::PI * w.radius * w.radius * (4.0f / 3.0f * w.radius + length);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& mc = static_cast<const MeshCollider&>(c);
      const PhysicsMesh* mesh = mc.sharedMesh().get();
      if (!mesh) break;
      const int count = static_cast<int>(mesh->vertices.size());
      const bool mirrored = f.signedScale.x * f.signedScale.y * f.signedScale.z < 0.0f;
      for (const Vector3& v : mesh->vertices) {
        Vector3 w = Vector3::Scale(v, f.signedScale);
        s.meshVertices.insert(s.meshVertices.end(), {w.x, w.y, w.z});
      }
      for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        int a = mesh->triangles[t], b = mesh->triangles[t + 1], d = mesh->triangles[t + 2];
        if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) continue;
        if (mirrored) std::swap(b, d);
        s.meshIndices.insert(s.meshIndices.end(), {a, b, d});
      }
      if (s.meshIndices.empty()) break;
      Vector3 mn = Vector3::one() * Mathf::Infinity, mx = Vector3::one() * Mathf::NegativeInfinity;
      for (size_t i = 0; i + 2 < s.meshVertices.size(); i += 3) {
        Vector3 v(s.meshVertices[i], s.meshVertices[i + 1], s.meshVertices[i + 2]);
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
      }
      Vector3 extent = mx - mn;
      s.volume = extent.x * extent.y * extent.z;
      if (!mc.convex() && moving && !s.warned) {
        s.warned = true;
        Log::Warning("MeshCollider on {0} is not convex but its Rigidbody moves; it collides as its convex hull",
                     c.name());
      }
      if (mc.convex() || moving) {
        // Built about the middle of its box, where its share of a body's
        // mass sits: a mesh need not be centred on its object (a shattered
        // piece keeps its original's frame).
        s.shapeOffset = (mn + mx) * 0.5f;
        const btVector3 middle = ToBullet(s.shapeOffset);
        s.shape = MakeHull(s.meshVertices, middle);
      } else {
        s.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), static_cast<int>(3 * sizeof(int)), count,
            s.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshInterface.get(), true, true);
        s.concave = true;
      }
      break;
    }
    case ColliderShape::HeightField: {
      const auto& hf = static_cast<const HeightFieldCollider&>(c);
      if (hf.columns() < 2 || hf.cellSizeX() <= 0.0f || hf.cellSizeZ() <= 0.0f) break;
      s.heights = hf.heights();
      // Heights are normalised 0..1 and scaled by the size, so new heights
      // never change the shape's box.
      auto shape =
          std::make_unique<btHeightfieldTerrainShape>(hf.columns(), hf.rows(), s.heights.data(), 0.0f, 1.0f, 1, false);
      shape->setLocalScaling(btVector3(hf.cellSizeX(), hf.size().y, hf.cellSizeZ()));
      shape->buildAccelerator();
      s.shape = std::move(shape);
      s.shapeOffset = hf.size() * 0.5f;
      s.builtVersion = hf.version();
      s.concave = true;
      break;
    }
  }
  // A collider with nothing to collide with (a mesh collider without a
  // mesh) takes part as an empty shape, so that bodies never hold a null one.
  if (!s.shape) s.shape = std::make_unique<btEmptyShape>();
  s.shape->setUserPointer(&s);
}

void PhysicsWorld::Impl::UpdateHeights(ColliderState& s) {
  WakeAround(s);
  const auto& hf = static_cast<const HeightFieldCollider&>(*s.collider);
  std::copy(hf.heights().begin(), hf.heights().end(), s.heights.begin());
  static_cast<btHeightfieldTerrainShape*>(s.shape.get())->buildAccelerator();
  s.builtVersion = hf.version();
  // Cached contacts keep the old surface (they are refreshed from the
  // objects' poses, which did not change): let the pairs find them anew. Only
  // their points go; the pairs keep their algorithms, which hold nothing of
  // the surface (freeing and making them again for every body on the ground
  // was most of a refresh).
  if (s.object && s.object->getBroadphaseHandle()) {
    ForgetContacts forget(s.object->getBroadphaseHandle());
    world->getPairCache()->processAllOverlappingPairs(&forget, dispatcher.get());
    ++pairScans;
  }
}

// --------------------------------------------------------------- colliders

void PhysicsWorld::Impl::PlaceCollider(ColliderState& s) {
  if (s.placement != ColliderPlacement::None) return;
  Collider& c = *s.collider;
  BodyState* body = BodyFor(c);
  if (body && !body->placed) PlaceBody(*body);
  s.body = body;
  s.layer = c.gameObject()->layer();
  s.parent = c.transform().parent();
  BuildShape(s);
  s.filter = {body, false, c.isTrigger(), 1u << (s.layer & 31), collisionMatrix[s.layer & 31]};
  if (!body) {
    const Collider::Frame f = c.frame();
    s.posePosition = f.position;
    s.poseRotation = f.rotation;
    s.placement = ColliderPlacement::Static;
    AddObject(s);
    SetHooks(s, HooksFor(s));
    return;
  }
  RelativePose(c, *body->rigidbody, s.posePosition, s.poseRotation);
  if (c.isTrigger() || s.concave) {
    if (s.concave && !body->kinematic() && !c.isTrigger() && !s.warned) {
      s.warned = true;
      Log::Warning(
          "{0} on {1} is a surface and cannot move with a non-kinematic Rigidbody; it follows the body "
          "without weighing on it",
          Reflect::EnumName(c.shape()), c.name());
    }
    s.placement = ColliderPlacement::Satellite;
    body->satellites.push_back(&s);
    AddObject(s);
  } else {
    s.placement = ColliderPlacement::Child;
    body->children.push_back(&s);
    BodyChanged(*body, true);
  }
  SetHooks(s, HooksFor(s));
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  WakeSleepers wake;
  broadphase->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, wake);
}

void PhysicsWorld::Impl::WakeAround(const ColliderState& s) {
  switch (s.placement) {
    case ColliderPlacement::None: return;
    case ColliderPlacement::Static:
    case ColliderPlacement::Satellite:
      if (s.object) WakeAround(*s.object);
      return;
    case ColliderPlacement::Child:
      if (s.body && s.body->inWorld) {
        s.body->body->activate(true);
        WakeAround(*s.body->body);
      }
      return;
  }
}

void PhysicsWorld::Impl::UnplaceCollider(ColliderState& s) {
  WakeAround(s);
  switch (s.placement) {
    case ColliderPlacement::None: return;
    case ColliderPlacement::Static: RemoveObject(s); break;
    case ColliderPlacement::Satellite:
      RemoveObject(s);
      EraseValue(s.body->satellites, &s);
      break;
    case ColliderPlacement::Child:
      if (s.body->direct) {
        // The body must not keep the shape that goes with this collider.
        s.body->body->setCollisionShape(s.body->compound.get());
        s.body->direct = false;
        s.body->refilter = true;
      }
      if (s.shape) s.body->compound->removeChildShape(s.shape.get());
      EraseValue(s.body->children, &s);
      BodyChanged(*s.body, true);
      break;
  }
  s.placement = ColliderPlacement::None;
  s.body = nullptr;
  s.childIndex = -1;
}

void PhysicsWorld::Impl::AddObject(ColliderState& s) {
  if (!s.shape) return;
  const bool trigger = s.collider->isTrigger();
  int flags =
      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  if (s.placement == ColliderPlacement::Satellite) {
    auto rb = std::make_unique<btRigidBody>(0.0f, nullptr, s.shape.get());
    rb->setCollisionFlags(rb->getCollisionFlags() | flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setActivationState(DISABLE_DEACTIVATION);
    s.object = std::move(rb);
  } else {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    // Bullet meets a pair when either side is awake, and a plain collision
    // object counts as awake for ever: every sleeping body on the terrain
    // or on a static wall had its contact searched anew each step (a grown
    // city's standing buildings and its heaps of debris). A static surface
    // sleeps, as Bullet's static bodies do; a static trigger stays awake to
    // hear what enters it.
    if (!trigger) s.object->setActivationState(ISLAND_SLEEPING);
  }
  s.object->setUserIndex(kColliderObject);
  s.object->setUserPointer(&s);
  PlaceSatellite(s, true);
  if (s.placement == ColliderPlacement::Satellite)
    world->addRigidBody(static_cast<btRigidBody*>(s.object.get()));
  else
    world->addCollisionObject(s.object.get());
}

void PhysicsWorld::Impl::RemoveObject(ColliderState& s) {
  if (!s.object) return;
  world->removeCollisionObject(s.object.get());
  pairScans += 2;
  s.object.reset();
}

// Puts an own object at its collider's pose (a static one at its world
// pose, a satellite at its body's pose times its relative pose).
void PhysicsWorld::Impl::PlaceSatellite(ColliderState& s, bool teleport) {
  if (!s.object) return;
  Vector3 p = s.posePosition;
  Quaternion r = s.poseRotation;
  if (s.placement == ColliderPlacement::Satellite) {
    Vector3 bp = s.body->ObjectPosition();
    Quaternion br = s.body->ObjectRotation();
    p = bp + br * p;
    r = br * r;
  }
  btTransform t = ToBullet(p + r * s.shapeOffset, r);
  s.object->setWorldTransform(t);
  if (teleport) s.object->setInterpolationWorldTransform(t);
  if (s.object->getBroadphaseHandle()) world->updateSingleAabb(s.object.get());
}

void PhysicsWorld::Impl::Refilter(ColliderState& s) {
  if (!s.object) return;
  WakeAround(s);  // what it held may no longer collide with it
  s.filter.layers = 1u << (s.layer & 31);
  s.filter.collidesWith = collisionMatrix[s.layer & 31];
  world->removeCollisionObject(s.object.get());
  pairScans += 2;
  if (s.placement == ColliderPlacement::Satellite)
    world->addRigidBody(static_cast<btRigidBody*>(s.object.get()));
  else
    world->addCollisionObject(s.object.get());
}

// ------------------------------------------------------------------ bodies

void PhysicsWorld::Impl::PlaceBody(BodyState& b) {
  if (b.placed) return;
  Rigidbody& rb = *b.rigidbody;
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBodyObject);
  b.body->setUserPointer(&b);
  b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.centerOfMass = Vector3::zero();
  b.syncedPosition = rb.transform().position();
  b.syncedRotation = rb.transform().rotation();
  btTransform t = b.BodyTransformFor(b.syncedPosition, b.syncedRotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.filter = {&b, !rb.isKinematic(), false, 0, 0};
  b.placed = true;
  b.shapeDirty = true;
  BodyChanged(b, true);
  ApplyBodySettings(b);
  if (!rb.isKinematic()) {
    b.body->setLinearVelocity(ToBullet(rb.velocity_) * b.body->getLinearFactor());
    b.body->setAngularVelocity(ToBullet(rb.angularVelocity_) * b.body->getAngularFactor());
  }
  joiningBodies.push_back(&b);
  // Colliders below that now belong to this body move onto it.
  for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>()) {
    ColliderState* s = c->state_;
    if (!s || s->placement == ColliderPlacement::None || s->body == &b) continue;
    if (c->attachedRigidbody() != &rb) continue;
    UnplaceCollider(*s);
    unplacedColliders.push_back(s);
  }
  for (auto& j : joints)
    if (!j->constraint) j->dirty = jointsDirty = true;
}

void PhysicsWorld::Impl::UnplaceBody(BodyState& b) {
  if (!b.placed) return;
  for (JointState* j : std::vector<JointState*>(b.joints)) RemoveJoint(*j);
  for (ColliderState* s : std::vector<ColliderState*>(b.children)) {
    UnplaceCollider(*s);
    if (s->collider->state_ == s) unplacedColliders.push_back(s);
  }
  for (ColliderState* s : std::vector<ColliderState*>(b.satellites)) {
    UnplaceCollider(*s);
    unplacedColliders.push_back(s);
  }
  // Ignoring goes both ways: only the bodies this one ignores list it.
  for (BodyState* other : b.ignored) EraseValue(other->ignored, &b);
  b.ignored.clear();
  RemoveBodyFromWorld(b);
  b.body.reset();
  b.compound.reset();
  b.placed = false;
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
  if (b.inWorld) return;
  world->addRigidBody(b.body.get());
  b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  world->removeRigidBody(b.body.get());
  pairScans += 2;
  b.inWorld = false;
}

void PhysicsWorld::Impl::Refilter(BodyState& b) {
  b.refilter = false;
  if (!b.inWorld) return;
  // Its contacts may go with its filter: what rested on it, and the body
  // itself, must look again (a body at rest long enough would otherwise
  // fall asleep where it stands the moment its support stops counting).
  WakeAround(*b.body);
  world->removeRigidBody(b.body.get());
  pairScans += 2;
  world->addRigidBody(b.body.get());
  if (b.filter.dynamic) b.body->activate(true);
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  b.shapeDirty = false;
  Rigidbody& rb = *b.rigidbody;
  const Vector3 objectPosition = b.ObjectPosition();
  const Quaternion objectRotation = b.ObjectRotation();
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);

  // The centre of mass: set, or the middle of the colliders' volume.
  Vector3 com;
  if (rb.customCenterOfMass_) {
    com = Vector3::Scale(rb.transform().lossyScale(), rb.centerOfMass_);
  } else if (!b.children.empty()) {
    float total = 0.0f;
    for (const ColliderState* s : b.children) total += s->volume;
    for (const ColliderState* s : b.children)
      com += (s->posePosition + s->poseRotation * s->shapeOffset) *
             (total > 0.0f ? s->volume / total : 1.0f / static_cast<float>(b.children.size()));
  }
  b.centerOfMass = com;
  uint32_t layers = 0, collidesWith = 0;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderState* s = b.children[i];
    s->childIndex = static_cast<int>(i);
    b.compound->addChildShape(ToBullet(s->posePosition - com + s->poseRotation * s->shapeOffset, s->poseRotation),
                              s->shape.get());
    layers |= 1u << (s->layer & 31);
    collidesWith |= collisionMatrix[s->layer & 31];
  }
  // A body of one collider centred on its centre of mass collides as that
  // shape alone: Bullet's compound pairs cost far more than plain ones.
  btCollisionShape* shape = b.compound.get();
  if (b.children.size() == 1) {
    const ColliderState& only = *b.children[0];
    if (only.posePosition - com + only.poseRotation * only.shapeOffset == Vector3::zero() &&
        only.poseRotation == Quaternion::identity())
      shape = only.shape.get();
  }
  if (shape != b.body->getCollisionShape()) {
    // Pairs keep algorithms made for the old shape: find them anew.
    b.body->setCollisionShape(shape);
    b.refilter = true;
  }
  b.direct = shape != b.compound.get();
  // A body of hulls (debris) rests on hulls, whose contact points Bullet
  // finds anew a step at a time, wherever its search ends: friction starting
  // afresh from each new point let leaning pieces creep, and their heap never
  // slept. Anchored friction holds a point to the spot it first touched.
  bool hulls = !b.children.empty();
  for (const ColliderState* c : b.children)
    hulls = hulls && c->shape && c->shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE;
  const int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_HAS_FRICTION_ANCHOR;
  b.body->setCollisionFlags(hulls ? flags | btCollisionObject::CF_HAS_FRICTION_ANCHOR : flags);
  if (layers != b.filter.layers || collidesWith != b.filter.collidesWith) b.refilter = true;
  b.filter.layers = layers;
  b.filter.collidesWith = collidesWith;
  btTransform t = b.BodyTransformFor(objectPosition, objectRotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  ApplyBodySettings(b);
  if (b.inWorld) world->updateSingleAabb(b.body.get());
  for (JointState* j : b.joints) j->dirty = jointsDirty = true;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic();
  if (kinematic != !b.filter.dynamic) b.refilter = true;
  b.filter.dynamic = !kinematic;
  if (kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Inertia of each collider's share of the mass, moved to the centre of
    // mass (diagonal terms).
    const float mass = rb.mass();
    btVector3 inertia(0, 0, 0);
    float total = 0.0f;
    for (const ColliderState* s : b.children) total += s->volume;
    for (const ColliderState* s : b.children) {
      float share = mass * (total > 0.0f ? s->volume / total : 1.0f / static_cast<float>(b.children.size()));
      btVector3 local;
      s->shape->calculateLocalInertia(share, local);
      btMatrix3x3 r(ToBullet(s->poseRotation));
      Vector3 d = s->posePosition + s->poseRotation * s->shapeOffset - b.centerOfMass;
      for (int k = 0; k < 3; ++k) {
        btScalar v = 0;
        for (int m = 0; m < 3; ++m) v += r[k][m] * r[k][m] * local[m];
        inertia[k] += v + share * (d.sqrMagnitude() - d[k] * d[k]);
      }
    }
    if (b.children.empty()) inertia = btVector3(1, 1, 1) * (mass / 6.0f);
    for (int k = 0; k < 3; ++k) inertia[k] = std::max<btScalar>(inertia[k], 1e-6f * mass);
    body.setMassProps(mass, inertia);
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  RigidbodyConstraints c = rb.constraints();
  auto free = [&](RigidbodyConstraints flag) { return (c & flag) == RigidbodyConstraints::None ? 1.0f : 0.0f; };
  body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
  body.setGravity(rb.useGravity() && !kinematic ? ToBullet(gravity) : btVector3(0, 0, 0));
  body.setSleepingThresholds(0.1f, 0.1f);
  float dt = stepLength > 0.0f ? stepLength : 0.02f;
  body.setDamping(DampingFor(rb.drag(), dt), DampingFor(rb.angularDrag(), dt));
  body.updateInertiaTensor();
}

// ------------------------------------------------------------------- poses

void PhysicsWorld::Impl::ReadPoses() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.placed) continue;
    const Transform& t = b.rigidbody->transform();
    Vector3 p = t.position();
    Quaternion r = t.rotation();
    if (p == b.syncedPosition && r == b.syncedRotation) continue;
    b.syncedPosition = p;
    b.syncedRotation = r;
    btTransform bt = b.BodyTransformFor(p, r);
    if (b.inWorld) WakeAround(*b.body);  // what rested on it stays behind and falls
    b.body->setWorldTransform(bt);
    b.body->setInterpolationWorldTransform(bt);
    if (!b.kinematic()) b.body->activate(true);
    if (b.inWorld) world->updateSingleAabb(b.body.get());
    for (ColliderState* s : b.satellites) PlaceSatellite(*s, true);
  }
  for (auto& sp : colliders) {
    ColliderState& s = *sp;
    if (s.placement == ColliderPlacement::None) continue;
    const Collider& c = *s.collider;
    if (c.shape() != ColliderShape::HeightField && Vector3(c.transform().lossyScale()) != s.builtScale) {
      ColliderChanged(s, false);
      continue;
    }
    if (s.placement == ColliderPlacement::Static) {
      const Collider::Frame f = c.frame();
      if (f.position == s.posePosition && f.rotation == s.poseRotation) continue;
      s.posePosition = f.position;
      s.poseRotation = f.rotation;
      WakeAround(s);  // what rested on it where it was
      PlaceSatellite(s, true);
      WakeAround(s);  // and what it now meets
      continue;
    }
    Vector3 p;
    Quaternion r;
    RelativePose(c, *s.body->rigidbody, p, r);
    if (p == s.posePosition && r == s.poseRotation) continue;
    s.posePosition = p;
    s.poseRotation = r;
    if (s.placement == ColliderPlacement::Child)
      BodyChanged(*s.body, true);
    else
      PlaceSatellite(s, true);
  }
}

void PhysicsWorld::Impl::CheckLayersAndParents() {
  for (auto& sp : colliders) {
    ColliderState& s = *sp;
    if (s.placement == ColliderPlacement::None) continue;
    const Collider& c = *s.collider;
    const Transform* parent = c.transform().parent();
    if (parent != s.parent) {
      s.parent = parent;
      if (BodyFor(c) != s.body) {
        UnplaceCollider(s);
        unplacedColliders.push_back(&s);
        continue;
      }
    }
    int layer = c.gameObject()->layer();
    if (layer == s.layer) continue;
    s.layer = layer;
    if (s.placement == ColliderPlacement::Child) {
      BodyChanged(*s.body, true);
    } else {
      Refilter(s);
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    bool write;
    if (b.kinematic()) {
      write = b.moved;
      b.moved = false;
    } else {
      write = b.body->getActivationState() != ISLAND_SLEEPING;
      btVector3 w = b.body->getAngularVelocity();
      float maxW = b.rigidbody->maxAngularVelocity();
      if (w.length2() > maxW * maxW) b.body->setAngularVelocity(w * (maxW / w.length()));
    }
    if (!write) continue;
    Transform& t = b.rigidbody->transform();
    t.SetPositionAndRotation(b.ObjectPosition(), b.ObjectRotation());
    b.syncedPosition = t.position();
    b.syncedRotation = t.rotation();
    for (ColliderState* s : b.satellites) PlaceSatellite(*s, false);
  }
}

// -------------------------------------------------------------------- step

void PhysicsWorld::Impl::Step(float dt) {
  if (!(dt > 0.0f)) return;
  if (dt != stepLength) {
    stepLength = dt;
    for (auto& b : bodies)
      if (b->placed) BodyChanged(*b, false);
  }
  CheckLayersAndParents();
  Flush(true);
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    if (b.hasMovePosition || b.hasMoveRotation) {
      Vector3 p = b.hasMovePosition ? b.movePosition : b.ObjectPosition();
      Quaternion r = b.hasMoveRotation ? b.moveRotation.normalized() : b.ObjectRotation();
      b.hasMovePosition = b.hasMoveRotation = false;
      btTransform t = b.BodyTransformFor(p, r);
      if (b.kinematic()) {
        // Bullet takes the body's velocity from this move over the step,
        // and finds its contacts where it arrives.
        b.body->setWorldTransform(t);
        b.moved = true;
        for (ColliderState* s : b.satellites) PlaceSatellite(*s, false);
      } else {
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.body->activate(true);
        Transform& tr = b.rigidbody->transform();
        tr.SetPositionAndRotation(p, r);
        b.syncedPosition = tr.position();
        b.syncedRotation = tr.rotation();
        for (ColliderState* s : b.satellites) PlaceSatellite(*s, true);
      }
    }
    b.preStepVelocity = ToVector3(b.body->getLinearVelocity());
  }
  world->stepSimulation(dt, 0, dt);
  ++steps;
  CheckJointBreaks();
  WriteBack();
  world->updateAabbs();
  poseStamp = Transform::poseChangeCount();
  DeliverJointBreaks();
  DeliverContacts();
}
