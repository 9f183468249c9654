#pragma once
// Small helpers of the city scene: volumes that clear debris away, a
// contact that raises an authored event, a wandering crowd and a
// parachuting object that floats once it lands in water.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SceneEvent.h"

class Rigidbody;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

// A trigger volume: debris that leaves it is destroyed, with its body.
class RemoveFallingDebris : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<RemoveFallingDebris>& t);

 protected:
  void OnTriggerExit(Collider& other) override;
};

// Debris leaning on it changes its layer at once instead of after its delay.
class RemoveLeaningDebris : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<RemoveLeaningDebris>& t);

 protected:
  void OnCollisionEnter(const Collision& collision) override;
};

// Raises `event` when something of `layerMask` collides with it.
class OnCollisionEvent : public Component {
 public:
  LayerMask layerMask;
  SceneEvent event;

  static void DescribeType(Reflect::TypeBuilder<OnCollisionEvent>& t);

 protected:
  void OnCollisionEnter(const Collision& collision) override;
};

// A crowd of people that wander about at random.
class Infill : public Component {
 public:
  Handle<GameObject> personTemplate;  // with a rigid body
  int personCount = 0;
  float speed = 1.0f;
  float maxSpeed = 1.0f;
  float aimChange = 10.0f;  // degrees per physics step, either way
  std::vector<Handle<Rigidbody>> bodies;
  std::vector<Vector3> aimDirections;

  static void DescribeType(Reflect::TypeBuilder<Infill>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
};

// Descends under its parachute until it touches water, then floats.
class Lander : public Component {
 public:
  Handle<GameObject> parachuteLander;
  Handle<GameObject> floatLander;
  Handle<GameObject> splashEffect;
  Handle<Component> force;  // drives the descent
  bool hasLanded = false;

  static void DescribeType(Reflect::TypeBuilder<Lander>& t);

 protected:
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace City
