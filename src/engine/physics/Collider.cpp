/*
 * Connects a collider's settings and transform to the physics world and to the shape-specific
 * geometry of its subclasses. Enabling registers it with the current world; while state_ is set,
 * later changes and removal go to the world recorded there. Queries build a Frame from the
 * transform and pass it to the subclass's virtual functions. CombineMaterial stands apart, merging
 * one material value from two surfaces.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"

// state_ is left out on purpose and starts null, so the copy does not share the source's
// registration.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), material_(other.material_) {}

Collider::~Collider() = default;

void Collider::OnEnable() { PhysicsWorld::Of().impl().RegisterCollider(*this); }

// The world it joined, even if another engine is current by now.
void Collider::OnDisable() {
  if (state_) state_->world->UnregisterCollider(*this);
}

void Collider::ShapeChanged() {
  // Without a state there is no world to notify, so settings can be changed freely while
  // unregistered.
  if (state_) state_->world->ColliderChanged(*state_, false);
}

void Collider::SetTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  // Clamped after copying, so negative friction becomes 0 and bounciness stays within 0 to 1
  // whatever the caller passes.
  material_.dynamicFriction = Mathf::Max(0.0f, material_.dynamicFriction);
  material_.staticFriction = Mathf::Max(0.0f, material_.staticFriction);
  material_.bounciness = Mathf::Clamp01(material_.bounciness);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and climbs. A disabled body is passed over, so one further
  // up can still be found.
  for (const GameObject* g = gameObject(); g; g = g->parent())
    for (const auto& c : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Collider::Frame Collider::frame() const {
  const Transform& t = transform();
  Vector3 s = t.lossyScale();
  // Shapes size themselves by the absolute scale, so mirroring cannot produce negative extents;
  // the signed scale travels alongside.
  return {t.TransformPoint(localCenter()), t.rotation(), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}, s};
}

Bounds Collider::bounds() const {
  if (!state_) return Bounds(transform().position(), Vector3::zero());
  return ComputeBounds(frame());
}

Vector3 Collider::ClosestPoint(const Vector3& position) const { return ComputeClosestPoint(frame(), position); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // Cleared first, so the early return below leaves no data from an earlier query.
  hit = RaycastHit{};
  // The negated comparison also rejects a NaN distance.
  if (!(maxDistance > 0.0f) || ray.direction == Vector3::zero()) return false;
  // Flushed before frame() is read, so the cast uses the pose as it stands afterwards.
  if (state_) state_->world->Flush(true);
  if (!CastRay(frame(), ray, maxDistance, hit)) return false;
  // CastRay filled in the geometry; the owner fields are added here. The cast is needed because
  // this method is const while the hit holds a mutable pointer.
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedRigidbody();
  // Reports the body's transform when there is one, which may be a parent's rather than the
  // collider's own.
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
  return true;
}

void PhysicMaterial::DescribeType(Reflect::TypeBuilder<PhysicMaterial>& t) {
  t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
  t.Field("staticFriction", &PhysicMaterial::staticFriction);
  t.Field("bounciness", &PhysicMaterial::bounciness);
  t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
  t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

void Collider::DescribeType(Reflect::TypeBuilder<Collider>& t) {
  t.Base<Component>();
  t.Property("isTrigger", &Collider::isTrigger, &Collider::SetTrigger);
  t.Property(
      "material", [](const Collider& c) { return c.material(); },
      [](Collider& c, const PhysicMaterial& m) { c.SetMaterial(m); });
}

// The mode with the higher rank decides for both sides: 0.2 with Average against 0.6 with Maximum
// gives 0.6. Equal ranks mean equal modes, so the order of the surfaces does not matter.
float CombineMaterial(float a, float b, PhysicMaterialCombine ca, PhysicMaterialCombine cb) {
  auto rank = [](PhysicMaterialCombine c) {
    switch (c) {
      case PhysicMaterialCombine::Average: return 0;
      case PhysicMaterialCombine::Minimum: return 1;
      case PhysicMaterialCombine::Multiply: return 2;
      case PhysicMaterialCombine::Maximum: return 3;
    }
    // A value outside the enumerators ranks as Average, and the final return averages it too.
    return 0;
  };
  PhysicMaterialCombine c = rank(ca) >= rank(cb) ? ca : cb;
  switch (c) {
    case PhysicMaterialCombine::Minimum: return Mathf::Min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return Mathf::Max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return (a + b) * 0.5f;
}

REGISTER_TYPE(PhysicMaterial)
REGISTER_TYPE(Collider)
