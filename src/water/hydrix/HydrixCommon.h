#pragma once
// Operations the water package's classes share.
#include <memory>

#include "engine/math/Geometry.h"
#include "engine/math/Vector4.h"
#include "water/hydrix/HydrixTypes.h"

class Material;
class Mesh;
class Transform;

namespace HYDRIX {

class HydrixCommon {
 public:
  // The unit vector of a channel; zero for any other value.
  static Vector4 ChannelToVector(HydrixChannel channel);
  // The axis-aligned world box around a turned local box.
  static Bounds CalculateWorldBounds(const Transform& transform, const Bounds& localBounds);
  static std::shared_ptr<Mesh> GetQuadMesh();
  // One pass of the material into the active render targets (a kernel
  // pass places itself: a reader writes only its slot).
  static void Draw(const Material& material, int pass);
};

}  // namespace HYDRIX
