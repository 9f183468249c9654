/*
 * Runs one routine per spawner, begun in Start: sharks and boats first wait until the spawner has
 * settled on water, then the start batch is made, then a loop refills one prop at a time whenever
 * the live count is below `count`. Spawn picks the route by prop type: billboards and airplanes
 * come from their managers, which also supply their counts, while sharks and boats go through
 * AddRandom, which records a collider for each. That collider list is the shark count, and it
 * shrinks through OnTriggerExit and the pruning in SpawnedItemCount.
 */
#include "world/props/PropSpawner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Helpers.h"
#include "play/records/IGameState.h"
#include "world/props/Billboard.h"
#include "world/props/PropManager.h"
#include "world/props/PropServices.h"
#include "world/props/Shark.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {
// True when the two share a bit: Start | Update is 3, and 3 & 2 leaves 2, so Update is set. Asking
// for None gives false whatever the flags are.
bool Has(PropSpawner::SpawnType flags, PropSpawner::SpawnType flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

bool SpawnerOnWater(PropType type) { return type == PropType::Shark || type == PropType::Boat; }
}  // namespace

// The located fallback is not written back to the field, so a state that appears later is still
// found. Callers must expect null.
IGameState* PropSpawner::State() const {
  if (IGameState* g = gameState.Get()) return g;
  return DependencyLocator::Locate<IGameState>().Get();
}

IFireResponse* PropSpawner::FireResponse() const {
  if (IFireResponse* f = fireResponseManager.Get()) return f;
  return DependencyLocator::Locate<IFireResponse>().Get();
}

void PropSpawner::Awake() {
  // The volume that sharks leave to make room for new ones.
  if (propType == PropType::Shark && Has(spawnType, SpawnType::Update) && !GetComponent<Collider>()) {
    // A collider already on the object is kept as it is, whatever its shape. The sphere made here
    // must be a trigger, since the shark count relies on OnTriggerExit.
    auto* sphere = gameObject()->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(true);
  }
}

WorldBehaviour* PropSpawner::World() const {
  if (const PropManager* m = propManager.Get())
    if (WorldBehaviour* w = m->world.Get()) return w;
  return DependencyLocator::Locate<WorldBehaviour>().Get();
}

// Scans the whole tile map and moves the spawner once. It returns true even when the map has no
// water, because the caller polls until true and would otherwise wait for ever.
bool PropSpawner::SettleOnWater() {
  const WorldBehaviour* w = World();
  const int n = w ? w->tileMapSize() : 0;
  // Heights belong to tile corners, so a map of n tiles a side needs (n + 1) squared of them: 4
  // tiles need 25. Any other size means the ground is not ready, and the caller tries again.
  if (!w || n <= 0 || w->worldData.heightMap.size() != static_cast<size_t>((n + 1) * (n + 1))) return false;
  const Vector3 at = transform().position();
  // The radius in whole tiles, rounded up so that the check covers all of it: a radius of 25 over
  // tiles 10 wide gives 3. A negative radius counts as 0.
  const int reach = static_cast<int>(std::ceil(std::max(radius, 0.0f) / static_cast<float>(w->worldData.tileWidth)));
  // Tiles off the map are not water, so a circle that overhangs the edge does not count as open.
  auto water = [&](int x, int y) { return x >= 0 && y >= 0 && x < n && y < n && !w->IsTileAboveWaterLine(x, y); };
  auto open = [&](int x, int y) {
    // Checks a disc, not the full square: with a reach of 2, the offset (1, 1) gives 2 <= 4 and is
    // tested, while (2, 1) gives 5 and is skipped.
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (dx * dx + dy * dy <= reach * reach && !water(x + dx, y + dy)) return false;
    return true;
  };
  // The nearest open water, else the nearest water; the first of equals.
  float bestOpen = Mathf::Infinity, bestAny = Mathf::Infinity;
  Vector3 openAt, anyAt;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!water(x, y)) continue;
      const Vector3 p = w->GetWorldPositionFromTile(x, y);
      const float d = (Vector2(p.x, p.z) - Vector2(at.x, at.z)).sqrMagnitude();
      if (d < bestAny) bestAny = d, anyAt = p;
      // The distance is compared first so that the costly disc scan runs only for tiles that could
      // still win.
      if (d < bestOpen && open(x, y)) bestOpen = d, openAt = p;
    }
  Vector3 p = at;
  if (bestOpen < Mathf::Infinity) {
    p = Vector3(openAt.x, at.y, openAt.z);
  } else if (bestAny < Mathf::Infinity) {
    p = Vector3(anyAt.x, at.y, anyAt.z);
  } else {
    Log::Warning("PropSpawner on {0}: the map holds no water; its {1} props stand where it is", name(),
                 Reflect::EnumName(propType));
  }
  // Sets the height for all three outcomes, so a spawner on a dry map keeps its x and z but still
  // moves to the water line.
  p.y = w->WaterLine();
  transform().SetPosition(p);
  return true;
}

void PropSpawner::Start() { StartRoutine(SpawnSequence()); }

// Must agree with the cases of SpawnedItemCount: a type accepted here but not handled there would
// throw inside the spawn routine.
bool PropSpawner::HasLiveCount() const {
  return propType == PropType::Billboard || propType == PropType::Airplane || propType == PropType::Shark;
}

int PropSpawner::SpawnedItemCount() {
  switch (propType) {
    case PropType::Billboard: {
      PropManager* m = propManager.Get();
      // Without a manager the count is 0, so the refill loop goes on trying after each wait; Spawn
      // then makes nothing.
      return m ? m->BillboardCount() : 0;
    }
    case PropType::Airplane: {
      IFireResponse* f = FireResponse();
      return f ? f->ActiveAirplaneCount() : 0;
    }
    case PropType::Shark:
      // A shark that was removed has left too.
      std::erase_if(spawnedItemColliders, [](const Handle<Collider>& c) { return !c.Get(); });
      return static_cast<int>(spawnedItemColliders.size());
    default:
      throw std::logic_error("PropSpawner: no live count for prop type " + std::string(Reflect::EnumName(propType)));
  }
}

Routine PropSpawner::SpawnSequence() {
  // The water is known once the level's city stands on the world's ground.
  if (SpawnerOnWater(propType))
    co_await WaitUntil([this] {
      const IGameState* g = State();
      // The order matters: the spawner is not moved before the city is ready. Without a game state
      // only the ground is waited for.
      return (!g || g->IsCityReady()) && SettleOnWater();
    });
  if (Has(spawnType, SpawnType::Start) && count > 0)
    for (int i = 0; i < count; ++i) Spawn();
  if (!Has(spawnType, SpawnType::Update)) co_return;
  if (!HasLiveCount()) {
    Log::Error("PropSpawner on {0}: {1} props have no live count to keep; only the start spawns are made", name(),
               Reflect::EnumName(propType));
    co_return;
  }
  while (true) {
    IGameState* g = State();
    if (!enabled() || (g && g->IsGameEnded())) co_return;
    // With a `count` of 3 and two props lost, this passes at 1, one prop is made after the delay,
    // and the next pass makes the other after a further delay.
    co_await WaitUntil([this] { return SpawnedItemCount() < count; });
    co_await WaitForSeconds(minimumUpdateTime);
    // A game that ended during the wait gets no more props.
    g = State();
    if (!enabled() || (g && g->IsGameEnded())) co_return;
    // Ends the routine for good instead of skipping one spawn: a charge of 10 against a cost of 10
    // already stops it. Without a game state the rule does not apply.
    if (propType == PropType::Billboard && Helpers::IsSetpiece(upgradeType) && g &&
        g->SetpieceDisasterCharge() >= g->SetpieceDisasterCost())
      co_return;
    Spawn();
  }
}

void PropSpawner::Spawn() {
  PropManager* m = propManager.Get();
  switch (propType) {
    case PropType::Billboard: {
      Billboard* b = nullptr;
      if (m && m->TrySpawnBillboard(b) && b) {
        b->type.SetValue(upgradeType);
        b->rouletteTime = 0.0f;
      }
      break;
    }
    case PropType::Airplane:
      // Each airplane gets its own routine, aimed at where the spawner stands now; moving the
      // spawner later does not redirect it.
      if (IFireResponse* f = FireResponse())
        if (IAirplane* a = f->AddAirplane()) StartRoutine(FollowSequence(a, transform().position()));
      break;
    case PropType::Shark:
    case PropType::Boat: AddRandom(true, true); break;
    default:
      // The spawner's own position and radius play no part for the remaining types.
      if (m) m->AddObject(propType, Vector3::zero(), PropManager::TemplateRotation);
      break;
  }
}

// Both parameters are taken by value so that they live in the routine across frames. The handle is
// read anew each frame, and the routine ends once the airplane is gone.
Routine PropSpawner::FollowSequence(Handle<IAirplane> airplane, Vector3 target) {
  while (IAirplane* a = airplane.Get()) {
    a->SetTargetPosition(target);
    co_await NextFrame();
  }
}

void PropSpawner::AddRandom(bool randomizePosition, bool randomizeRotation) {
  PropManager* m = propManager.Get();
  if (!m) return;
  Vector3 offset;
  if (randomizePosition) {
    // Flattening a point of a sphere onto the plane makes props denser toward the middle than at
    // the rim. A radius of 0 leaves the offset unscaled, so it can still reach 1 unit.
    offset = Random::insideUnitSphere();
    offset.y = 0.0f;
    if (radius > 0.0f) offset = offset * radius;
  }
  Quaternion turn = Quaternion::identity();
  if (randomizeRotation) turn = Quaternion::AngleAxis(static_cast<float>(Random::Range(0, 360)), Vector3::up());
  const Vector3 at = transform().position() + offset;
  // The random turn is applied first, within the spawner's own rotation, so a tilted spawner tilts
  // its props too.
  const Quaternion rotation = transform().rotation() * turn;
  // A shark swims at the water line wherever it is made.
  GameObject* g = nullptr;
  if (propType == PropType::Shark) {
    if (Shark* shark = m->AddShark(at, rotation)) g = shark->gameObject();
  } else {
    g = m->AddObject(propType, at, rotation);
  }
  if (!g) return;
  g->SetActive(true);
  // Only the first collider found stands for the prop; a prop without one is never counted.
  if (Collider* c = g->GetComponentInChildren<Collider>()) spawnedItemColliders.push_back(c);
}

void PropSpawner::OnTriggerExit(Collider& other) {
  // Matches by the recorded collider, so another collider of the same prop leaving the volume
  // changes nothing.
  std::erase_if(spawnedItemColliders, [&](const Handle<Collider>& c) { return c.Get() == &other; });
}

void PropSpawner::DescribeType(Reflect::TypeBuilder<PropSpawner>& t) {
  t.Base<Component>();
  t.FullName("City.PropSpawner");
  t.Field("propManager", &PropSpawner::propManager);
  t.Field("propType", &PropSpawner::propType);
  t.Field("upgradeType", &PropSpawner::upgradeType);
  t.Field("spawnType", &PropSpawner::spawnType);
  t.Field("radius", &PropSpawner::radius);
  t.Field("count", &PropSpawner::count);
  t.Field("minimumUpdateTime", &PropSpawner::minimumUpdateTime);
}

}  // namespace City

REGISTER_TYPE(City::PropSpawner)
