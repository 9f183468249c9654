#pragma once
// What the reader passes compute for one slot of the read-back buffer: a
// point probe's five values and an area column's two. The kernels
// ("HYDRIX/Reader_Sample", "HYDRIX/Reader_SampleArea") and the reader, which
// writes its slots straight into the CPU-side buffer (a pass per slot cost
// far more in its set-up than in its few reads), share these functions, so
// both give the same bits.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/Kernel.h"

class TexelBuffer;

namespace HYDRIX::Probe {

// The simulation's textures as the readers read them; a pass that finds
// one of the first three unbound or of the wrong layout throws.
struct Grids {
  const TexelBuffer* a = nullptr;
  const TexelBuffer* b = nullptr;
  const TexelBuffer* c = nullptr;
  const TexelBuffer* d = nullptr;  // D, E and F: read by passes 2 to 4 only
  const TexelBuffer* e = nullptr;
  const TexelBuffer* f = nullptr;
  int w = 0, h = 0;
};
// The texture bound as property `id` of a water pass, which must be there
// (and have `channels` channels, unless 0); throws otherwise.
const TexelBuffer& Bound(const TexelBuffer* t, int id, int channels = 0);
// Checks A, B and C as the passes need them and takes the size from C.
Grids Checked(Grids g);

struct PointInputs {
  Grids grids;
  Vector4 pixel;       // "_ReaderPixel"
  Vector4 separation;  // "_HydrixSeparationXZ"
  float speed = 0.0f;  // "_HydrixSpeed"
};
// Pass 0: velocity, ground, wet height; 1: normal and depth; 2-4: D, E, F.
Vector4 Point(const PointInputs& in, int pass);

struct ColumnInputs {
  Grids grids;
  Vector4 pixel;  // "_ReaderPixel": x is the column
  Vector4 range;  // "_ReaderRangeY": rows x <= z < y
  Matrix4x4 toWorld, toShape;
  Vector4 plane, channel;
  TexelView shape;
};
// Pass 0: the column's summed depth in z; 1: the weighted sum, the deepest
// weighted cell, its row and its ground.
Vector4 Column(const ColumnInputs& in, int pass);

}  // namespace HYDRIX::Probe
