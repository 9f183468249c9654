// The records of later subsystems that the toolkit reads, findable by name
// (registered by the lowest library that reads them, as the foundation
// does for its own).
#include "play/records/ObstacleIntroduction.h"
#include "water/records/FluidContactHandler.h"
#include "world/records/WaitForActivationQueue.h"

REGISTER_TYPE(WaitForActivationQueue)
REGISTER_TYPE(ObstacleIntroduction)
REGISTER_TYPE(FluidContactHandler)
