// The stored form of a water snapshot, as a damaged or crafted save may
// hold it, restored into a small simulation. Restoring must never crash,
// overrun a buffer or allocate what the bytes do not pay for; whatever it
// accepts leaves finite, non-negative depths.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Log.h"
#include "engine/render/RenderTexture.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSnapshotData.h"

namespace {

struct World {
  World() {
    quiet = std::make_unique<LogCapture>();
    engine = std::make_unique<Engine>();
    sim = GameObject::Create("Water")->AddComponent<HYDRIX::HydrixSimulation>();
    sim->size = Vector3(4, 0, 4);
    sim->heightLayers = LayerMask(0);
    sim->simulating = false;
    engine->Step(0.0f);
  }
  std::unique_ptr<LogCapture> quiet;
  std::unique_ptr<Engine> engine;
  HYDRIX::HydrixSimulation* sim = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  world.quiet->Clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HYDRIX::HydrixSnapshotData snapshot;
  try {
    if (!XmlRecord::Read(Reflect::TypeOf<HYDRIX::HydrixSnapshotData>(), &snapshot, text)) return 0;
  } catch (const XmlRecordError&) {
    return 0;
  }
  if (!world.sim->Activated()) std::abort();
  if (snapshot.Restore(world.sim))
    for (float d : world.sim->CurrentHydrixDataC()->texels().data())
      if (!std::isfinite(d) || d < 0.0f) std::abort();
  snapshot.Release();
  return 0;
}
