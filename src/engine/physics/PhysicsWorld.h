#pragma once
// The physics of one engine: a Bullet world behind our components, stepped
// at the fixed delta after FixedUpdate. It is made on first use (a collider
// or body being enabled, a setting being changed), so engines that never
// touch physics never pay for it.
//
// Each step: enabled components and changed settings are brought in; poses
// that game code gave static colliders, kinematic bodies and teleported
// bodies are read from their transforms; pending moves are applied; Bullet
// steps once (single-threaded solver, so the same inputs give the same
// results); moving bodies write their poses to their transforms; broken
// joints are reported; then contact and trigger callbacks are delivered, in
// this order: every exit, then every enter, then every stay, each group by
// the order in which the first collider of a pair was enabled. A pair where
// no body is awake (all asleep or static) gets no stay calls. Nothing of
// ours runs inside Bullet's step.
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Vector3.h"

class Collider;
class Joint;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's physics, added to it on first use; throws without
  // a current engine.
  static PhysicsWorld& Of();
  // The current engine's physics, or null when nothing has needed it yet.
  static PhysicsWorld* Find();

  void FixedStep(float fixedDeltaTime) override;
  void ComponentAttached(Component& component) override;
  void ComponentDestroyed(Component& component) override;

  // Brings bodies and shapes up to date with components and transforms.
  void SyncTransforms();
  // How many physics steps have run.
  uint64_t stepCount() const;
  // How often Bullet walked every pair it keeps on our behalf (an object
  // leaving its world costs two walks): what makes placing or removing many
  // bodies one at a time quadratic when it happens per body.
  uint64_t pairScanCount() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  std::unique_ptr<Impl> impl_;
};
