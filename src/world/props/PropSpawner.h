#pragma once
// Keeps props of one type in the level: with the Start flag it spawns
// `count` when the level starts; with the Update flag it refills,
// `minimumUpdateTime` after each loss, until the game ends. Sharks and boats
// are spread within `radius` and counted while they stay inside its trigger
// volume; billboards count every billboard of the city; airplanes the fire
// response's. A billboard spawner of a setpiece power-up stops for good once
// the setpiece disaster is charged.
//
// Boats, balloons and fountains have no live count: such a spawner with the
// Update flag logs an error naming itself and keeps its start spawns.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/rules/Enumerations.h"
#include "world/props/PropType.h"

class Collider;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class IGameState;

namespace City {

class IAirplane;
class IFireResponse;
class PropManager;

class PropSpawner : public Component {
 public:
  REFLECT_NESTED_FLAGS(SpawnType, int, None = 0, Start = 1, Update = 2)

  // --- Authored ---
  Handle<IGameState> gameState;               // set in code, else found in the scene
  Handle<IFireResponse> fireResponseManager;  // set in code, else found in the scene
  Handle<PropManager> propManager;
  PropType propType = PropType::None;
  UpgradeType upgradeType = UpgradeType::None;
  SpawnType spawnType = SpawnType::Start | SpawnType::Update;
  float radius = 0.0f;
  int count = 0;
  float minimumUpdateTime = 1.25f;

  // --- State ---
  std::vector<Handle<Collider>> spawnedItemColliders;

  // Whether the type has a live count to keep.
  bool HasLiveCount() const;
  // Throws std::logic_error for a type without one.
  int SpawnedItemCount();
  void Spawn();
  void AddRandom(bool randomizePosition, bool randomizeRotation);
  // Sharks and boats belong on the water, and a level's map may have land
  // where the spawner was placed: a spawner of theirs moves onto the water
  // surface over the nearest water of the map (where its whole radius is
  // water, when there is such a place) before it spawns. False when the
  // world has no ground yet.
  bool SettleOnWater();

  static void DescribeType(Reflect::TypeBuilder<PropSpawner>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerExit(Collider& other) override;

 private:
  IGameState* State() const;
  IFireResponse* FireResponse() const;
  WorldBehaviour* World() const;
  Routine SpawnSequence();
  Routine FollowSequence(Handle<IAirplane> airplane, Vector3 target);
};

}  // namespace City
