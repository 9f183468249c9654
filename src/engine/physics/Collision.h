#pragma once
// What a collision callback is told about a contact between two colliders,
// seen from one side of it ("this" collider and the other one).
#include <vector>

#include "engine/math/Vector3.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;
  // Surface normal at the contact, pointing from the other collider towards
  // this one.
  Vector3 normal;
  float separation = 0.0f;  // negative while the surfaces overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Valid for the duration of the callback only; copy what you need.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's attached body, if any
  GameObject* gameObject = nullptr;  // the other body's object when it has one, else the other collider's
  Transform* transform = nullptr;
  // The other side's velocity minus this side's, both as they were before
  // the step that found the contact.
  Vector3 relativeVelocity;
  // Total impulse the step applied to this side at the contact.
  Vector3 impulse;
  std::vector<ContactPoint> contacts;  // empty in an exit

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};
