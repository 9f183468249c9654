/*
 * Snaps the object to the world's Center() at start and does not follow later changes.
 */
#include "world/terrain/WorldCenter.h"

#include "engine/core/Transform.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

void WorldCenter::Start() {
  // An empty handle leaves the object where it stands.
  if (WorldBehaviour* w = world.Get()) transform().SetPosition(w->Center());
}

void WorldCenter::DescribeType(Reflect::TypeBuilder<WorldCenter>& t) {
  t.Base<Component>();
  t.FullName("City.WorldCenter");
  t.Field("world", &WorldCenter::world);
}

}  // namespace City

REGISTER_TYPE(City::WorldCenter)
