#pragma once
// Small components for trying things out in scenes: `Spawner` copies a
// template every `waitTime` seconds of game time (one copy a frame while
// it catches up), `RandomForce` pushes and turns a body by a random amount
// each physics step, `SaveChanges` writes the save store to disk.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"

class Spawner : public Component {
 public:
  Handle<GameObject> templateObject;  // "template"
  Handle<GameObject> instanceParent;
  bool wake = false;
  float waitTime = 1.0f;
  float spawnTime = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<Spawner>& t);

 protected:
  void Update() override;
};

class RandomForce : public RigidbodyBehaviour {
 public:
  Vector3 minForce;
  Vector3 maxForce;
  Vector3 minTorque;
  Vector3 maxTorque;
  ForceMode forceMode = ForceMode::Acceleration;

  static void DescribeType(Reflect::TypeBuilder<RandomForce>& t);

 protected:
  void FixedUpdate() override;
};

class SaveChanges : public Component {
 public:
  void Save();
  static void DescribeType(Reflect::TypeBuilder<SaveChanges>& t);
};
