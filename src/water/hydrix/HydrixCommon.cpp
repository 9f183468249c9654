/*
 * Helpers for channel masks, world boxes and full-screen passes. They hold no state but the quad
 * mesh, which is fetched on the first call and shared by later ones.
 */
#include "water/hydrix/HydrixCommon.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"

namespace HYDRIX {

Vector4 HydrixCommon::ChannelToVector(HydrixChannel channel) {
  switch (channel) {
    case HydrixChannel::Red: return {1, 0, 0, 0};
    case HydrixChannel::Green: return {0, 1, 0, 0};
    case HydrixChannel::Blue: return {0, 0, 1, 0};
    case HydrixChannel::Alpha: return {0, 0, 0, 1};
    default: return {0, 0, 0, 0};
  }
}

Bounds HydrixCommon::CalculateWorldBounds(const Transform& transform, const Bounds& localBounds) {
  const Vector3 center = transform.TransformPoint(localBounds.center);
  const Vector3 e = localBounds.extents;
  // Each half-axis is turned on its own, and the absolute components are then summed, which gives
  // the furthest reach of any corner. Half extents of (1, 1, 0) turned 45 degrees about z give
  // about 1.41 in both x and y.
  const Vector3 x = transform.TransformVector(Vector3(e.x, 0, 0));
  const Vector3 y = transform.TransformVector(Vector3(0, e.y, 0));
  const Vector3 z = transform.TransformVector(Vector3(0, 0, e.z));
  Bounds b;
  b.center = center;
  b.extents =
      Vector3(std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x), std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
              std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z));
  return b;
}

std::shared_ptr<Mesh> HydrixCommon::GetQuadMesh() {
  static const std::shared_ptr<Mesh> quad = Primitives::GetMesh(PrimitiveType::Quad);
  return quad;
}

void HydrixCommon::Draw(const Material& material, int pass) {
  // When SetPass returns false nothing is drawn, and the caller is not told.
  if (material.SetPass(pass)) Graphics::DrawFullScreen(material, pass);
}

}  // namespace HYDRIX
