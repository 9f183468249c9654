#pragma once
// Small components for trying things out in scenes: `Spawner` copies a
// template every `waitTime` seconds of game time (one copy a frame while
// it catches up), `RandomForce` pushes and turns a body by a random amount
// each physics step, `SaveChanges` writes the save store to disk,
// `TestBlendTypes` blends two colours by the chosen method.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/EnumInfo.h"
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

class TestBlendTypes : public Component {
 public:
  REFLECT_NESTED_ENUM(LerpType, int, Default = 0, HSV = 1, LCH = 2, Luminosity = 3)
  LerpType lerpType = LerpType::Default;

  // Default: channel by channel, t clamped to 0..1.
  Color Lerp(Color a, Color b, float t) const;
  static void DescribeType(Reflect::TypeBuilder<TestBlendTypes>& t);
};
