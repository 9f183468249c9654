#pragma once
// A picture for images: a rectangle of a texture in texels, with an optional
// nine-slice border (left, bottom, right, top, in texels) whose corners keep
// their size when the image is stretched.
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;       // texels of the texture
  Vector4 border;  // x left, y bottom, z right, w top
  float pixelsPerUnit = 100.0f;

  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = {});

  // Normalised texture coordinates of `rect`.
  Rect uvRect() const;
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};
