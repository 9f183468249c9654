#pragma once
// What the pixel drawing helpers need of a texture held in memory. Writes
// change the pixels in memory only; uploading them is the owner's business.
#include "engine/math/Color.h"

class PixelTarget {
 public:
  virtual ~PixelTarget() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Called only for 0 <= x < width, 0 <= y < height.
  virtual void SetPixel(int x, int y, const Color& color) = 0;
};
