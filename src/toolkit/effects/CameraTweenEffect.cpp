/*
 * Aims a transform tween at the view's camera and starts it whenever the object is enabled.
 * OnEnable fills unset references from its own object, gets the target from FindCamera, then
 * starts the part or, without one, the bare tween.
 */
#include "toolkit/effects/CameraTweenEffect.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/SubsystemManager.h"
#include "toolkit/tween/TransformTweens.h"

// The main camera steps in both when there is no rig and when the rig holds no camera; null means
// neither was found.
GameObject* CameraTweenEffect::FindCamera() {
  if (!orbitCamera.IsAssigned()) orbitCamera = DependencyLocator::Locate<OrbitCameraRecord>();
  if (const OrbitCameraRecord* rig = orbitCamera.Get())
    if (Camera* c = rig->camera.Get()) return c->gameObject();
  Camera* main = Camera::main();
  return main ? main->gameObject() : nullptr;
}

void CameraTweenEffect::OnEnable() {
  if (!tween) tween = GetComponent<TweenTransform>();
  if (!part) part = GetComponent<SubsystemManager>();
  TweenTransform* t = tween.Get();
  GameObject* camera = FindCamera();
  if (!t || !camera) {
    Log::Warning("{0}: no {1} to move; the effect is removed", name(), t ? "camera" : "transform tween");
    Object::Destroy(gameObject());
    return;
  }
  // Must precede both ways of starting, so that the play acts on the camera.
  t->transformTarget = camera;
  if (SubsystemManager* p = part.Get())
    p->Initiate();
  else
    t->Play(true, TweenBase::Direction::Forward);
}

void CameraTweenEffect::DescribeType(Reflect::TypeBuilder<CameraTweenEffect>& t) {
  t.Base<Component>();
  t.Field("tween", &CameraTweenEffect::tween);
  t.Field("part", &CameraTweenEffect::part);
  t.Field("orbitCamera", &CameraTweenEffect::orbitCamera);
}

REGISTER_TYPE(CameraTweenEffect)
