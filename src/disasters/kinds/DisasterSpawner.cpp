/*
 * Runs one coroutine per spawner, begun in Start, that alternates between a stop check, a release
 * and a wait. The manager and world are looked up afresh at each use, with the authored fields
 * taking precedence over the scene's. Release dereferences both without checking them, so it must
 * only follow a ShouldStop that returned false. A release picks a tile, then takes one of two
 * roads through the manager: a fire request or a disaster spawn.
 */
#include "disasters/kinds/DisasterSpawner.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Kaiju.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameEnd.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Halves go to the even neighbour (the default rounding mode).
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void DisasterSpawner::Start() { StartRoutine(SpawnSequence()); }

DisasterManager* DisasterSpawner::Manager() const {
  if (DisasterManager* m = disasterManager.Get()) return m;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

City::WorldBehaviour* DisasterSpawner::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  const DisasterManager* m = Manager();
  return m ? m->World() : nullptr;
}

// A limited count is used up by SpawnSequence, so one authored as 0 or less ends the loop before
// any release. With no game-end service in the scene, that condition never stops it.
bool DisasterSpawner::ShouldStop() const {
  if (!enabled() || !Manager() || !World()) return true;
  if (limitSpawnCount && spawnCount < 1) return true;
  const auto gameEnd = DependencyLocator::Locate<IGameEnd>();
  return gameEnd.Get() && gameEnd->IsGameEnded();
}

City::MapTile DisasterSpawner::ChooseTile() const {
  const City::WorldBehaviour* w = World();
  if (!w) return {};
  const int size = w->tileMapSize();
  switch (spawnType) {
    case SpawnType::Point: return w->GetTileFromWorldPosition(transform().position());
    case SpawnType::Square: {
      const int x = Random::Range(0, size);
      const int y = Random::Range(0, size);
      return City::MapTile(x, y);
    }
    case SpawnType::Circle:
    default: {
      const City::MapTile centre = w->CenterTile();
      // The offset reaches at most 0.4 of the map's size from the centre: on a map of 50 tiles, 20
      // tiles. Rounding sends an offset of 2.5 to 2 and one of 3.5 to 4.
      const Vector2 offset = Random::insideUnitCircle() * (0.4f * static_cast<float>(size));
      return City::MapTile(centre.x + RoundHalfEven(offset.x), centre.y + RoundHalfEven(offset.y));
    }
  }
}

void DisasterSpawner::Release() {
  DisasterManager* m = Manager();
  const City::WorldBehaviour* w = World();
  const City::MapTile tile = ChooseTile();
  // Counts attempts, so a refused fire or a null spawn still raises it.
  ++releases_;
  // A refused fire (no fuel, already burning, rain) is simply lost.
  if (disasterType == ::DisasterType::Fire) {
    m->RequestFire(tile, 0.0f);
    return;
  }
  Disaster* d = m->SpawnDisaster(disasterType, category, w->GetWorldPositionFromTile(tile), Vector3::up(), false);
  // The cast yields null for a null disaster as well as for another kind, so a spawn that returned
  // nothing passes through here harmlessly.
  if (auto* kaiju = dynamic_cast<Kaiju*>(d)) kaiju->liveForever = liveForever;
}

Routine DisasterSpawner::SpawnSequence() {
  co_await WaitForSeconds(startDelay);
  // Conditions are tested only between waits. With both delays at 10 s and a count of 3, releases
  // come at about 10, 20 and 30 s, and `stopped_` is set at about 40 s, after one last wait.
  while (!ShouldStop()) {
    Release();
    if (limitSpawnCount) --spawnCount;
    co_await WaitForSeconds(timeBetweenSpawns);
  }
  stopped_ = true;
}

void DisasterSpawner::OnValidate() {
  const std::string where = DataPlace(*this);
  if (category < 1 || category > 5)
    Log::Error("{0}: DisasterSpawner.category is {1}; a category lies in 1..5", where, category);
  // Written as a negated comparison so that NaN, which fails every ordering test, is reported too.
  if (!(startDelay >= 0.0f)) Log::Error("{0}: DisasterSpawner.startDelay must be 0 s or more", where);
  if (!(timeBetweenSpawns > 0.0f)) Log::Error("{0}: DisasterSpawner.timeBetweenSpawns must be above 0 s", where);
  // The type needs a template in the scene's manager.
  if (const DisasterManager* m = Manager()) {
    // A missing entry and an entry whose object is gone are reported alike. Fire is held to this
    // as well, although its releases go through RequestFire.
    Handle<GameObject> found;
    if (!m->disasterTemplates.TryGetValue(disasterType, found) || !found.Get())
      Log::Error("{0}: DisasterSpawner.disasterType: {1} has no disaster template in {2}", where,
                 Reflect::EnumName(disasterType), DataPlace(*m));
  }
}

void DisasterSpawner::DescribeType(Reflect::TypeBuilder<DisasterSpawner>& t) {
  t.Base<Component>();
  t.FullName("DisasterSpawner");
  t.Field("disasterManager", &DisasterSpawner::disasterManager);
  t.Field("world", &DisasterSpawner::world);
  t.Field("disasterType", &DisasterSpawner::disasterType);
  t.Field("spawnType", &DisasterSpawner::spawnType);
  t.Field("startDelay", &DisasterSpawner::startDelay);
  t.Field("timeBetweenSpawns", &DisasterSpawner::timeBetweenSpawns);
  t.Field("limitSpawnCount", &DisasterSpawner::limitSpawnCount);
  t.Field("spawnCount", &DisasterSpawner::spawnCount);
  t.Field("category", &DisasterSpawner::category);
  t.Field("liveForever", &DisasterSpawner::liveForever);
}

REGISTER_TYPE(DisasterSpawner)
