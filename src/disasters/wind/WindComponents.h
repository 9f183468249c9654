#pragma once
// Small things that follow the wind: a continuous force on a rigid body,
// the forces of child particle systems, and the drift of left-over parts
// that comes to rest.
#include <vector>

#include "engine/core/Component.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"

class ParticleSystem;
class WindState;

// Each physics step: the force WindVector x multiplier (mass-dependent).
class WindForce : public RigidbodyBehaviour {
 public:
  Handle<WindState> windState;  // the scene's when unset
  float multiplier = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<WindForce>& t);

 protected:
  void FixedUpdate() override;
};

// Each frame the wind, in the object's own frame, drives the x and z forces
// over lifetime of the particle systems below it.
class LinkParticleForceToWind : public Component {
 public:
  Handle<WindState> windState;
  float multiplier = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<LinkParticleForceToWind>& t);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::vector<Handle<ParticleSystem>> systems_;
};

// Moves its object with the wind at a speed that runs down from startSpeed
// to 0 over startSpeed seconds, then switches itself off.
class ResidualMotion : public Component {
 public:
  Handle<WindState> windState;
  float startSpeed = 0.0f;
  float speed = 0.0f;

  void Configure(WindState* state, float withSpeed);

  static void DescribeType(Reflect::TypeBuilder<ResidualMotion>& t);

 protected:
  void FixedUpdate() override;
};
