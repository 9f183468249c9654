#pragma once
// The small value types of the physics facility: force modes, body
// constraints, trigger handling of queries, surface materials and the hit
// record of ray and sphere casts.
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"

class Collider;
class Rigidbody;
class Transform;
namespace Reflect {
template <class T>
class TypeBuilder;
}

// How a force or torque given to a body is applied. Force and Acceleration
// act over the next step (Force divided by mass, Acceleration as is);
// Impulse and VelocityChange change the velocity at once (Impulse divided by
// mass, VelocityChange as is).
REFLECT_ENUM(ForceMode, int, Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5)

// Axes a body may not move along or turn about. Both sets are world axes.
REFLECT_FLAGS(RigidbodyConstraints, int, None = 0, FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8,
              FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
              FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
              FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
              FreezeAll = FreezePosition | FreezeRotation)

// Whether a query sees trigger colliders; UseGlobal follows
// Physics::queriesHitTriggers().
REFLECT_ENUM(QueryTriggerInteraction, int, UseGlobal = 0, Ignore = 1, Collide = 2)

// How the values of the two surfaces in a contact are combined. When the two
// surfaces ask for different rules, Maximum wins over Multiply, Multiply over
// Minimum and Minimum over Average.
REFLECT_ENUM(PhysicMaterialCombine, int, Average = 0, Multiply = 1, Minimum = 2, Maximum = 3)

// Surface of a collider: friction (0 ice .. 1 and more, rough) and bounciness
// (0 dead .. 1 keeps all its speed).
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  bool operator==(const PhysicMaterial&) const = default;
  static void DescribeType(Reflect::TypeBuilder<PhysicMaterial>& t);
};

// One hit of a ray or sphere cast. The pointers are for reading right after
// the query: they are not kept alive by the hit.
struct RaycastHit {
  Vector3 point;           // where the surface was met
  Vector3 normal;          // of the surface there, pointing back towards the caster
  float distance = 0.0f;   // along the cast direction from its origin
  int triangleIndex = -1;  // mesh and height-field hits; -1 for the others
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  // The attached body's transform when there is one, else the collider's.
  Transform* transform = nullptr;
};
