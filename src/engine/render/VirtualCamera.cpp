/*
 * Gives a real camera the pose and field of view of the most recently enabled virtual camera.
 * Enabling stamps a camera from a rising counter and disabling clears the stamp. Each late update,
 * the rig searches for the live camera with the largest stamp, so no list of earlier cameras has
 * to be maintained.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"

namespace {
// Only the order of activations matters, so one counter serves every scene.
uint64_t nextActivation = 0;
}  // namespace

bool VirtualCamera::IsLive() const { return activation_ != 0 && enabled() && gameObject()->activeInHierarchy(); }

// Incrementing first makes the lowest stamp 1, leaving 0 to mean inactive. Enabling a camera again
// moves it to the front.
void VirtualCamera::OnEnable() { activation_ = ++nextActivation; }
void VirtualCamera::OnDisable() { activation_ = 0; }

void VirtualCamera::DescribeType(Reflect::TypeBuilder<VirtualCamera>& t) {
  t.Base<Component>();
  t.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

VirtualCamera* CameraRig::Latest() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : FindObjectsOfType<VirtualCamera>())
    if (v->IsLive() && (!best || v->ActivationOrder() > best->ActivationOrder())) best = v;
  return best;
}

void CameraRig::Apply() {
  VirtualCamera* v = Latest();
  // Stored before the null test, so Shown() becomes null when no camera is live.
  shown_ = v;
  if (!v) return;
  transform().SetPositionAndRotation(v->transform().position(), v->transform().rotation());
  if (auto* c = GetComponent<Camera>()) c->fieldOfView = v->fieldOfView;
}

void CameraRig::LateUpdate() { Apply(); }

void CameraRig::DescribeType(Reflect::TypeBuilder<CameraRig>& t) { t.Base<Component>(); }

REGISTER_TYPE(VirtualCamera)
REGISTER_TYPE(CameraRig)
