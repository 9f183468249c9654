#pragma once
// Writes a rectangle of a data texture: the replacement texture (white when
// absent) times the values, stretched over the rectangle; the rest of the
// target keeps its texels.
#include <memory>
#include <optional>

#include "engine/math/Geometry.h"
#include "engine/math/Vector4.h"

class RenderTexture;
class Texture;

namespace HYDRIX {

class HydrixReplace {
 public:
  static void Replace(const std::shared_ptr<RenderTexture>& target, std::optional<RectInt> rect,
                      const std::shared_ptr<Texture>& replacement, const Vector4& values);
};

// A rectangle of a texture copied into a new temporary of its size; the
// caller releases it.
class HydrixCrop {
 public:
  static std::shared_ptr<RenderTexture> CropToTemporary(const std::shared_ptr<RenderTexture>& source,
                                                        const RectInt& rect);
};

}  // namespace HYDRIX
