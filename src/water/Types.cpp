// The water's components, findable by name for authored scenes.
#include "engine/reflect/TypeBuilder.h"
#include "water/glue/AddedWaterEffect.h"
#include "water/glue/FluidContactBehaviour.h"
#include "water/glue/FluidDelta.h"
#include "water/glue/FluidManager.h"
#include "water/glue/Leak.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/glue/RemoveFluidOnTree.h"
#include "water/hydrix/HydrixContainer.h"
#include "water/hydrix/HydrixFloat.h"
#include "water/hydrix/HydrixFluid.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixMaterial.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixModifierSpeed.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSnapshot.h"
#include "water/hydrix/HydrixSurface.h"
#include "water/hydrix/HydrixTrigger.h"
#include "water/hydrix/HydrixUnderwater.h"
#include "water/hydrix/HydrixWetness.h"
#include "water/records/HydrixSample.h"

// Registers the water's types with the engine's reflection, so that a scene can name one and have
// it made and filled from its data. The simulation types come first, then the glue components,
// which sit partly in HYDRIX and partly in the global namespace, so the qualifier must match the
// class. The name a scene uses can differ from the C++ one: FluidContactBehaviour describes itself
// as HYDRIX.FluidContactHandler. The glue components each have a DescribeType that states the base
// and whatever fields and methods scene data may reach. A new one needs its header included above
// and a line here.
REGISTER_TYPE(HYDRIX::HydrixSimulation)
REGISTER_TYPE(HYDRIX::HydrixManager)
REGISTER_TYPE(HYDRIX::HydrixSample)
REGISTER_TYPE(HYDRIX::HydrixSampleArea)
REGISTER_TYPE(HYDRIX::HydrixTrigger)
REGISTER_TYPE(HYDRIX::HydrixTriggerArea)
REGISTER_TYPE(HYDRIX::HydrixFloat)
REGISTER_TYPE(HYDRIX::HydrixFluid)
REGISTER_TYPE(HYDRIX::HydrixOnEnable)
REGISTER_TYPE(HYDRIX::HydrixOnDisable)
REGISTER_TYPE(HYDRIX::HydrixModifier)
REGISTER_TYPE(HYDRIX::HydrixContainer)
REGISTER_TYPE(HYDRIX::HydrixModifierContainer)
REGISTER_TYPE(HYDRIX::HydrixModifierSpeed)
REGISTER_TYPE(HYDRIX::HydrixSnapshot)
REGISTER_TYPE(HYDRIX::HydrixSnapshotData)
REGISTER_TYPE(HYDRIX::HydrixSurface)
REGISTER_TYPE(HYDRIX::HydrixUnderwater)
REGISTER_TYPE(HYDRIX::HydrixWetness)
REGISTER_TYPE(HYDRIX::HydrixMaterial)
REGISTER_TYPE(FluidManager)
REGISTER_TYPE(HYDRIX::FluidContactBehaviour)
REGISTER_TYPE(MaintainFluidLevel)
REGISTER_TYPE(Leak)
REGISTER_TYPE(RemoveFluidOnTree)
REGISTER_TYPE(FluidDeltaEventAdapter)
REGISTER_TYPE(LogFluidDelta)
REGISTER_TYPE(AddedWaterEffect)

REFLECT_INSTANTIATE(HYDRIX::HydrixModifier)

REFLECT_INSTANTIATE(HYDRIX::HydrixSample)
