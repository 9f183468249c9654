#pragma once
// Base of the shapes that take part in physics. A collider belongs to the
// nearest enabled Rigidbody on its own object or a parent (its attached
// body) and moves with it; without one it is static and follows its
// transform when game code moves it. A trigger collider does not push
// anything: it only reports what enters, stays in and leaves it.
//
// Contact and trigger callbacks (OnCollisionEnter/Stay/Exit,
// OnTriggerEnter/Stay/Exit) go to every component on the collider's object
// and on its attached body's object, disabled components included (so a
// component can switch itself on from a contact), after each physics step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"

class Rigidbody;
struct ColliderState;

REFLECT_ENUM(ColliderShape, int, Box = 0, Sphere = 1, Capsule = 2, Mesh = 3, HeightField = 4)

class Collider : public Component {
 public:
  Collider() = default;
  // Copies the settings; the copy registers with physics on its own.
  Collider(const Collider& other);
  ~Collider() override;

  virtual ColliderShape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool value);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);

  // The nearest enabled body on this object or its parents; null when static.
  Rigidbody* attachedRigidbody() const;

  // World-space box around the collider; an empty box at the object's
  // position while the collider is not enabled.
  Bounds bounds() const;
  // The point of the collider nearest to `position`; `position` itself when
  // it lies inside (for meshes that are not convex: on the surface). Works
  // on disabled colliders too.
  Vector3 ClosestPoint(const Vector3& position) const;
  Vector3 ClosestPointOnBounds(const Vector3& position) const { return bounds().ClosestPoint(position); }
  // A ray against this collider alone, whatever its layer or enabled state.
  // A ray that starts inside a convex collider does not hit it.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  static void DescribeType(Reflect::TypeBuilder<Collider>& t);

  // ------------------------------------------------------------------
  // Used by the physics world.

  // The frame the shape is defined in: the transform's world rotation at the
  // transform's point of localCenter(); sizes are scaled by `scale`.
  struct Frame {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();        // absolute world scale of the object
    Vector3 signedScale = Vector3::one();  // the same with mirroring kept (meshes)
    Vector3 ToLocal(const Vector3& world) const { return Quaternion::Inverse(rotation) * (world - position); }
    Vector3 ToWorld(const Vector3& local) const { return position + rotation * local; }
  };
  Frame frame() const;
  // The shape's centre in the object's local space.
  virtual Vector3 localCenter() const { return Vector3::zero(); }
  ColliderState* physicsState() const { return state_; }

  // World-space geometry of the shape from the current transform.
  virtual Bounds ComputeBounds(const Frame& frame) const = 0;
  virtual Vector3 ComputeClosestPoint(const Frame& frame, const Vector3& position) const = 0;
  // The nearest hit of the ray within maxDistance from outside the shape.
  virtual bool CastRay(const Frame& frame, const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  // Shape settings changed: physics rebuilds the shape before it next steps
  // or answers a query.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  ColliderState* state_ = nullptr;
  bool isTrigger_ = false;
  PhysicMaterial material_;
};
