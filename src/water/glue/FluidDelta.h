#pragma once
// Listeners of a modifier's measured depth or volume change: the adapter
// raises an authored event when the change passes a comparison, the log
// writes it out (at once, or when the authoring tool draws the selection).
#include <optional>

#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"

namespace HYDRIX {
class HydrixSimulation;
}

class FluidDeltaEventAdapter : public Component {
 public:
  Comparison comparison = static_cast<Comparison>(0);
  float reference = 0.0f;
  SceneEvent event;

  void OnFluidDelta(HYDRIX::HydrixSimulation* simulation, float value);

  static void DescribeType(Reflect::TypeBuilder<FluidDeltaEventAdapter>& t);
};

class LogFluidDelta : public Component {
 public:
  REFLECT_NESTED_ENUM(Mode, int, Realtime = 0, Selected = 1)

  Mode mode = Mode::Realtime;
  std::optional<float> lastValue;

  void OnFluidDelta(HYDRIX::HydrixSimulation* simulation, float value);
  // The authoring tool's overlay of the selected object.
  void OnDrawGizmosSelected();

  static void DescribeType(Reflect::TypeBuilder<LogFluidDelta>& t);
};
