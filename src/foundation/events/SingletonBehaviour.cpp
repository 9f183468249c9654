#include "foundation/events/SingletonBehaviour.h"

#include "engine/core/Engine.h"

uint64_t detail::SingletonEngineRun() {
  Engine* e = Engine::Current();
  // The scene of surviving objects is made once per engine and has an id
  // unique in the process.
  return e ? e->scenes().surviving().id() : 0;
}
