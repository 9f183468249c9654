/*
 * Waits out the delay, finds a manager and its world, and asks that manager for a single fire.
 */
#include "disasters/kinds/FireIgnition.h"

#include "disasters/kinds/DisasterManager.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "world/terrain/WorldBehaviour.h"

void FireIgnition::Start() { StartRoutine(Ignite()); }

Routine FireIgnition::Ignite() {
  co_await WaitForSeconds(delay);
  DisasterManager* m = disasterManager.Get();
  // Looked up after the delay, so a manager registered in the meantime is still found.
  if (!m) m = DependencyLocator::Locate<DisasterManager>().Get();
  City::WorldBehaviour* w = m ? m->World() : nullptr;
  if (!w) co_return;
  // Only when nothing else has made the world by now.
  if (generateMissingWorld && w->worldData.heightMap.empty()) w->Generate(true, true);
  // One negative coordinate is enough to choose the centre: (-1, 5) lights the centre tile.
  m->RequestFire(tile.x < 0 || tile.y < 0 ? w->CenterTile() : tile, minFuel);
}

void FireIgnition::DescribeType(Reflect::TypeBuilder<FireIgnition>& t) {
  t.Base<Component>();
  t.Field("disasterManager", &FireIgnition::disasterManager);
  t.Field("delay", &FireIgnition::delay);
  t.Field("tile", &FireIgnition::tile);
  t.Field("minFuel", &FireIgnition::minFuel);
  t.Field("generateMissingWorld", &FireIgnition::generateMissingWorld);
}

REGISTER_TYPE(FireIgnition)
