// The records of later subsystems that the toolkit reads, findable by name
// (registered by the lowest library that reads them, as the foundation
// does for its own).
#include "play/records/ObstacleIntroductionRecord.h"
#include "water/records/FluidContactHandler.h"
#include "world/records/WaitForActivationQueue.h"

REGISTER_TYPE(WaitForActivationQueue)
REGISTER_TYPE(ObstacleIntroductionRecord)
REGISTER_TYPE(FluidContactHandler)
