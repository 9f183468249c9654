/*
 * Lists a projector with the render system while it is enabled, and builds the matrix that takes
 * world points to its clip space.
 */
#include "engine/render/Projector.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

Matrix4x4 Projector::viewProjection() const {
  const Transform& t = transform();
  // The Z flip turns the object's forward, +Z, into the -Z that the projection looks along.
  Matrix4x4 view =
      Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
  Matrix4x4 projection;
  if (orthographic) {
    float h = orthographicSize, w = h * aspectRatio;
    projection = Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  } else {
    projection = Matrix4x4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
  }
  return projection * view;
}

void Projector::OnEnable() { RenderSystem::Of().Register(this); }
void Projector::OnDisable() {
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}
