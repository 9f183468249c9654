/*
 * Two receivers for a float change reported by a simulation. The adapter passes the value on as an
 * event without its amount; the log prints it at once or keeps it for the next overlay draw.
 */
#include "water/glue/FluidDelta.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "foundation/util/Extensions.h"

void FluidDeltaEventAdapter::OnFluidDelta(HYDRIX::HydrixSimulation*, float value) {
  if (Extensions::CompareTo(value, comparison, reference)) event.Invoke();
}

void FluidDeltaEventAdapter::DescribeType(Reflect::TypeBuilder<FluidDeltaEventAdapter>& t) {
  t.Base<Component>();
  t.Field("comparison", &FluidDeltaEventAdapter::comparison);
  t.Field("reference", &FluidDeltaEventAdapter::reference);
  t.Field("event", &FluidDeltaEventAdapter::event);
}

void LogFluidDelta::OnFluidDelta(HYDRIX::HydrixSimulation*, float value) {
  if (mode == Mode::Realtime)
    Log::Info("{0}.OnFluidDelta {1}", gameObject()->name(), value);
  else if (mode == Mode::Selected)
    lastValue = value;
}

void LogFluidDelta::OnDrawGizmosSelected() {
  if (!lastValue) return;
  Log::Info("{0}.OnFluidDelta {1}", gameObject()->name(), *lastValue);
  // Clearing prints a kept value once, however often the overlay redraws. Values arriving between
  // draws overwrite each other, so just the latest appears.
  lastValue.reset();
}

void LogFluidDelta::DescribeType(Reflect::TypeBuilder<LogFluidDelta>& t) {
  t.Base<Component>();
  t.Field("mode", &LogFluidDelta::mode);
}
