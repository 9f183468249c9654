#pragma once
// The ship: it floats by its buoyancy, sails under a small motor that turns
// back when it touches a layer of `collisionMask`, and suffers when it lists
// past `maximumList`: a capsized ship takes 90 or more a second before the
// damage factors. It is not registered with the building manager, records
// no placement and keeps its authored integrity.
#include "disasters/megastructures/Megastructure.h"
#include "engine/core/LayerMask.h"

namespace HYDRIX {
class HydrixFloat;
}
class ParticleSystemManager;

class ShipMegastructure : public Megastructure {
 public:
  Handle<ParticleSystemManager> smokeParticleSystemManager;
  Handle<HYDRIX::HydrixFloat> hydrixFloat;
  Handle<GameObject> cleanupHydrixNodes;
  LayerMask collisionMask;
  float motorSpeed = 1.0f;
  float motorTorque = 1.0f;
  float desiredVelocity = 10.0f;
  float desiredAngularVelocity = 0.1f;
  float maxVelocity = 10.0f;
  float maxAngularVelocity = 0.5f;
  float maximumList = 45.0f;  // degrees
  bool moveForward = true;

  void Setup(City::BuildingManager* manager) override;
  // Degrees between the world's up and the ship's.
  float List() const;

  static void DescribeType(Reflect::TypeBuilder<ShipMegastructure>& t);

 protected:
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void DestroyBuilding(const Vector3& position) override;
};
