#pragma once
// The level camera and its picking service as the play scene holds them,
// built in code over a world: rig (at the world's centre) → offset → camera,
// the rig not turning on its own, the picking service aiming through it.
// Callers place the offset or the camera and set the picking distance.
#include <cstdint>

#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "world/terrain/WorldBehaviour.h"

struct PlayRig {
  OrbitCamera* rig = nullptr;
  GameObject* offset = nullptr;
  Camera* camera = nullptr;
  RaycastManager* picking = nullptr;
};

inline PlayRig MakePlayRig(City::WorldBehaviour& world, int32_t pickingMask) {
  PlayRig r;
  GameObject* rigObject = GameObject::Create("Rig");
  rigObject->transform().SetPosition(world.Center());
  r.offset = GameObject::CreateChild("Offset", *rigObject);
  r.camera = GameObject::CreateChild("Camera", *r.offset)->AddComponent<Camera>();
  r.rig = rigObject->AddComponent<OrbitCamera>();
  r.rig->positionOffset = r.offset;
  r.rig->camera = r.camera;
  r.rig->autoRotate = r.rig->isAutoRotating = false;
  r.picking = GameObject::Create("Picking")->AddComponent<RaycastManager>();
  r.picking->world = &world;
  r.picking->orbitCamera = r.rig;
  r.picking->mask = pickingMask;
  return r;
}
