/*
 * Has no store to hand out, so asking for it throws.
 */
#include "foundation/persistence/CloudSaveSystem.h"

#include <stdexcept>

DataCache& CloudSaveSystem::Data() { throw std::runtime_error("platform not supported"); }
