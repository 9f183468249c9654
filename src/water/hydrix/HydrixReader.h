#pragma once
// The shared read-back of the water: requests drawn during a frame write
// single texels (slots) of one 256 x 256 float buffer; the acting manager
// dispatches them as one batch, copied and read back in one transfer, and
// hands each requester its slots when the data is there. One batch is in
// flight at a time; requests queued meanwhile go into the next one. Slot i
// is texel (i mod 256, i div 256).
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/VectorInt.h"
#include "water/hydrix/HydrixTypes.h"
#include "water/records/ISampleHandler.h"

class RenderTexture;
class Texture;

namespace HYDRIX {

class HydrixSimulation;

class HydrixReader {
 public:
  static constexpr int BUFFER_WIDTH = 256;
  static constexpr int BUFFER_DEPTH = 256;
  static constexpr int POINT_SLOTS = 5;

  std::vector<Vector2Int> Pixels;
  Handle<HydrixSimulation> simulation;
  // Weak: a handler destroyed before its answer is skipped.
  Handle<ISampleHandler> handler;

  // No batch is waiting.
  static bool Ready();
  // A point request of 5 slots; false (nothing queued) when the simulation
  // is absent or not activated, the handler absent, or the batch has fewer
  // than 5 slots left (the probe then waits for the next batch).
  static bool SampleFluid(HydrixSimulation* simulation, const Vector3& worldPosition, ISampleHandler* handler);
  // One slot per column of the rectangle. Null when refused; a batch that
  // cannot take the whole request refuses it with a warning.
  static HydrixReader* SampleFluidArea(HydrixSimulation* simulation, const RectInt& pixels,
                                       const std::shared_ptr<Texture>& shape, HydrixChannel channel,
                                       const Matrix4x4& shapeMatrix, const Vector4& shapePlane,
                                       ISampleHandler* handler);
  // Depth-only slots, appended to `request` or to a new one.
  static HydrixReader* SampleFluidAreaDepth(HydrixSimulation* simulation, const RectInt& pixels,
                                            ISampleHandler* handler, HydrixReader* request);
  // Dispatches the collected batch when none waits; serves the waiting
  // batch when its data is there.
  static void Update();
  static std::shared_ptr<RenderTexture> AddedBuffer();
  // Slots used in the batch being drawn.
  static int UsedSlots();

  Vector2Int AllocatePixel();
  void Complete(const std::vector<Color>& colors);
};

}  // namespace HYDRIX
