#pragma once
// Records the physics world keeps for the components it simulates, shared by
// the facility's .cpp files. Bullet's types are only named here: the .cpp
// files that use them include Bullet themselves.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btTriangleIndexVertexArray;
class btTypedConstraint;
struct btJointFeedback;
struct btOverlapFilterCallback;
class btOverlappingPairCache;
struct btCollisionAlgorithmCreateFunc;

class Collider;
class Joint;
class Rigidbody;
class Transform;
struct BodyState;
struct JointState;

// Bullet objects carry one of these as their user index, and the matching
// record as their user pointer.
inline constexpr int kBodyObject = 1;      // a BodyState
inline constexpr int kColliderObject = 2;  // a ColliderState

// What the pair filter needs to know of one Bullet object.
struct FilterInfo {
  BodyState* body = nullptr;  // the body it belongs to (its compound or a satellite), if any
  bool dynamic = false;       // a body moved by the solver
  bool trigger = false;
  uint32_t layers = 0;        // layers of the colliders in it
  uint32_t collidesWith = 0;  // layers those colliders collide with
};

// Where a collider's shape lives in Bullet.
enum class ColliderPlacement {
  None,       // not yet placed (just enabled, or waiting to move)
  Static,     // its own fixed object
  Child,      // a child shape of its body's compound
  Satellite,  // its own kinematic object that follows its body (triggers, surfaces)
};

// What every record has: its world, its component's id, its enable order
// (ties in query results and callbacks) and its place in the world's list.
struct PhysicsRecord {
  PhysicsWorld::Impl* world = nullptr;
  ObjectId id;
  uint64_t seq = 0;
  size_t index = 0;
};

struct ColliderState : PhysicsRecord {
  ColliderState();
  ~ColliderState();

  Collider* collider = nullptr;

  ColliderPlacement placement = ColliderPlacement::None;
  BodyState* body = nullptr;
  int childIndex = -1;
  FilterInfo filter;

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<float> meshVertices;  // scaled by the object's scale
  std::vector<int> meshIndices;
  std::vector<float> heights;  // height fields: Bullet reads this copy
  bool concave = false;
  bool warned = false;
  float volume = 0.0f;                        // shares the body's mass
  std::unique_ptr<btCollisionObject> object;  // Static and Satellite placements
  Vector3 shapeOffset;  // shape origin in the collider's frame (height fields and hulls are built about their box)

  // The collider's frame as last given to Bullet: in the world (Static) or
  // relative to its body's object (Child, Satellite).
  Vector3 posePosition;
  Quaternion poseRotation;
  Vector3 builtScale = Vector3::one();
  uint64_t builtVersion = 0;
  const Transform* parent = nullptr;
  int layer = 0;
  bool dirty = false;         // listed in Impl::dirtyColliders
  bool heightsDirty = false;  // only the heights changed
  // Contact hooks (ComponentCallbacks bits) that a component of the
  // collider's object or of its body's object may listen for: pairs where
  // neither side listens make no events.
  unsigned char hooks = 0;
};

struct BodyState : PhysicsRecord {
  BodyState();
  ~BodyState();

  Rigidbody* rigidbody = nullptr;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderState*> children;  // compound order
  std::vector<ColliderState*> satellites;
  std::vector<JointState*> joints;  // joints that tie this body
  std::vector<BodyState*> ignored;  // bodies it must not collide with (joints)
  FilterInfo filter;
  bool placed = false;
  bool inWorld = false;
  bool direct = false;  // collides as its one child's shape instead of the compound
  bool dirty = false;   // listed in Impl::dirtyBodies
  bool shapeDirty = true;
  bool refilter = false;     // pairs must be found again (layers, joints)
  bool sleepOnJoin = false;  // listed in Impl::fallingAsleep

  Vector3 centerOfMass;  // in the object's unscaled local frame
  // The object's pose as last read from or written to its transform.
  Vector3 syncedPosition;
  Quaternion syncedRotation;
  // Requests for the next step.
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  bool moved = false;  // a kinematic move happened in this step
  Vector3 preStepVelocity;

  bool kinematic() const { return rigidbody->isKinematic(); }
  // Moving, or kinematic (which never sleeps).
  bool awake() const;
  // Pose of the object from Bullet's body transform, and the reverse.
  Vector3 ObjectPosition() const;
  Quaternion ObjectRotation() const;
  btTransform BodyTransformFor(const Vector3& objectPosition, const Quaternion& objectRotation) const;
};

struct JointState : PhysicsRecord {
  JointState();
  ~JointState();

  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  std::unique_ptr<btJointFeedback> feedback;
  BodyState* own = nullptr;
  BodyState* connected = nullptr;  // null: tied to the world
  bool dirty = true;
  bool broken = false;
  bool warned = false;
  float breakingForce = 0.0f;
};

// A contact or trigger pair between two colliders, a by enable order.
struct PairKey {
  uint64_t a = 0, b = 0;
  bool operator==(const PairKey&) const = default;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// The source set by Physics::SetLayerCollisionSource (null: none).
Physics::LayerCollisionSource& ProjectLayerCollisionSource();

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();
  // The system, which asks to be told of the destroy of what it holds.
  const EngineSystem* keeper = nullptr;

  // ------------------------------------------------------------ settings
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  uint32_t collisionMatrix[32];  // bit b of row a: layers a and b collide
  bool LayersCollide(int a, int b) const { return (collisionMatrix[a & 31] >> (b & 31)) & 1u; }
  void SetGravity(const Vector3& value);
  void SetIgnoreLayerCollision(int a, int b, bool ignore);

  // ---------------------------------------------------------- membership
  void RegisterCollider(Collider& c);
  void UnregisterCollider(Collider& c);
  void ColliderChanged(ColliderState& s, bool heightsOnly);
  void RegisterBody(Rigidbody& rb);
  void UnregisterBody(Rigidbody& rb);
  void BodyChanged(BodyState& b, bool shape);
  void RegisterJoint(Joint& j);
  void UnregisterJoint(Joint& j);
  void JointChanged(JointState& j);

  // Places what was enabled and rebuilds what changed (cheap when nothing
  // did); `poses` also reads transforms moved since the last look.
  void Flush(bool poses);
  void Step(float dt);
  uint64_t steps = 0;
  // Walks of every pair Bullet keeps: two per object leaving its world (a
  // re-filter leaves and joins again), one per height-field refresh.
  uint64_t pairScans = 0;

  // ------------------------------------------------------------- queries
  // Hits of every collider the ray meets, nearest first; returns the count.
  struct Candidate {
    ColliderState* state;
    float distance;
    RaycastHit hit;
  };
  void RayQuery(const Ray& ray, float maxDistance, int32_t mask, QueryTriggerInteraction triggers,
                std::vector<Candidate>& out);
  void SphereCastQuery(const Ray& ray, float radius, float maxDistance, int32_t mask, QueryTriggerInteraction triggers,
                       std::vector<Candidate>& out);
  void OverlapSphereQuery(const Vector3& center, float radius, int32_t mask, QueryTriggerInteraction triggers,
                          std::vector<Candidate>& out);
  void OverlapBoxQuery(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int32_t mask,
                       QueryTriggerInteraction triggers, std::vector<Candidate>& out);
  // The earliest touch of a sphere moved along the ray from its origin to
  // `length` with one collider's shape. A height field is swept in short
  // pieces, nearest first, each against only the triangles near it; `whole`
  // sweeps it in one go as Bullet's own query does (every triangle inside
  // the whole sweep's box: milliseconds over a large terrain), which the
  // pieces agree with.
  bool SweepSphere(ColliderState& s, const Ray& ray, float radius, float length, RaycastHit& hit, bool whole = false);
  bool Accepts(const ColliderState& s, int32_t mask, QueryTriggerInteraction triggers) const;
  // Bullet world transform of the collider's shape.
  btTransform ShapeTransform(const ColliderState& s) const;
  std::vector<Candidate> scratch;  // reused by the non-allocating queries
  std::vector<ColliderState*> candidates;

  // -------------------------------------------------------------- Bullet
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> groundContacts;  // outlive the dispatcher
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  // Declared before the broadphase that uses it, so that it goes after it.
  std::unique_ptr<btOverlappingPairCache> pairCache;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> pairFilter;

  // ------------------------------------------------------------- records
  uint64_t nextSeq = 1;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<JointState>> joints;
  std::vector<ColliderState*> unplacedColliders;
  std::vector<BodyState*> unplacedBodies;
  std::vector<ColliderState*> dirtyColliders;
  std::vector<BodyState*> dirtyBodies;
  // Placed bodies that join Bullet's world once their shape is built (a
  // removal scans every pair Bullet keeps, so none is added twice).
  std::vector<BodyState*> joiningBodies;
  // Bodies put to sleep before they were placed: they fall asleep at the end
  // of the flush that places them, so that a batch of them (a city built in
  // one go) joins the world at once instead of one flush per body.
  std::vector<BodyState*> fallingAsleep;
  void SleepOnJoin(BodyState& b);
  bool jointsDirty = false;
  bool refilterAll = false;
  uint64_t poseStamp = ~0ull;
  float stepLength = 0.0f;                 // of the last step; drag is turned into damping for it
  std::unique_ptr<btRigidBody> fixedBody;  // the world side of joints without a connected body
  struct JointBreak {
    ObjectId joint;
    float force;
  };
  std::vector<JointBreak> jointBreaks;

  // The contact pairs touching after the last step, by key.
  struct Pair {
    PairKey key;
    ObjectId a, b;
    bool trigger = false;
  };
  std::vector<Pair> pairs;
  // One contact point of the last step, seen from the pair's first collider.
  struct Touch {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
    bool trigger;
    Vector3 point, normal, impulse;  // normal and impulse towards a
    float separation;
  };
  std::vector<Touch> touches;
  enum class ContactPhase { Exit, Enter, Stay };
  struct ContactEvent {
    ContactPhase phase;
    bool trigger;
    PairKey key;
    ObjectId a, b;
    size_t firstTouch, touchCount;
    Vector3 velocityA, velocityB;
  };
  std::vector<ContactEvent> events, enterEvents, stayEvents;
  std::vector<Pair> nextPairs;
  std::vector<ObjectId> receivers;
  Collision collision;
  void DeliverSide(const ContactEvent& e, bool sideA);
  // The points Bullet left after the last step, in key order.
  void CollectTouches();

  // Colliders whose hooks must be found again (a listener was destroyed).
  std::vector<ObjectId> staleHooks;
  unsigned char HooksFor(const ColliderState& s) const;
  void SetHooks(ColliderState& s, unsigned char hooks) { s.hooks = hooks; }
  void ComponentAttached(Component& c);
  void ListenerDestroyed(Component& c);
  void RefreshStaleHooks();

  // --------------------------------------------------------- internals
  void PlaceBody(BodyState& b);
  void UnplaceBody(BodyState& b);
  void RebuildBody(BodyState& b);
  void ApplyBodySettings(BodyState& b);
  void PlaceCollider(ColliderState& s);
  void UnplaceCollider(ColliderState& s);
  void BuildShape(ColliderState& s);
  void UpdateHeights(ColliderState& s);
  void AddObject(ColliderState& s);
  void RemoveObject(ColliderState& s);
  void AddBodyToWorld(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  void Refilter(BodyState& b);
  void Refilter(ColliderState& s);
  void PlaceSatellite(ColliderState& s, bool teleport);
  // Wakes the sleeping bodies whose bounds meet the collider's (or, for a
  // part of a body, the body's): what rests on something must notice when it
  // goes, moves or changes shape. Call before the change (and after a move).
  void WakeAround(const ColliderState& s);
  void WakeAround(const btCollisionObject& o);
  void ReadPoses();
  void CheckLayersAndParents();
  void WriteBack();
  void BuildJoint(JointState& j);
  void RemoveJoint(JointState& j);
  void CheckJointBreaks();
  void DeliverJointBreaks();
  void DeliverContacts();
  BodyState* BodyFor(const Collider& c) const;
  float DistanceToBody(const BodyState& b, const Vector3& point) const;
};

// A new record for a component, at the end of its list.
template <class State, class C>
State* AddRecord(std::vector<std::unique_ptr<State>>& list, PhysicsWorld::Impl* world, uint64_t seq, C& component) {
  auto s = std::make_unique<State>();
  s->world = world;
  s->id = component.id();
  s->seq = seq;
  s->index = list.size();
  list.push_back(std::move(s));
  return list.back().get();
}

// Frees a record; the last one takes its place in the list.
template <class State>
void RemoveRecord(std::vector<std::unique_ptr<State>>& list, State* record) {
  size_t i = record->index;
  if (i + 1 != list.size()) {
    list[i] = std::move(list.back());
    list[i]->index = i;
  }
  list.pop_back();
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  std::erase(v, value);
}

// Bullet's hashed pair cache that also knows each proxy's pairs, so that
// taking an object out of the world visits only its own pairs.
std::unique_ptr<btOverlappingPairCache> MakeProxyPairCache();

// Contacts of a convex hull resting on a flat stretch of height field taken
// against its plane, at the hull's corners (Bullet's own elsewhere): the
// dispatcher uses the returned makers, which must outlive it.
std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> UseFlatGroundContacts(
    btDefaultCollisionConfiguration& configuration, btCollisionDispatcher& dispatcher);

// Friction and bounciness of two surfaces together.
float CombineMaterial(float a, float b, PhysicMaterialCombine ca, PhysicMaterialCombine cb);
