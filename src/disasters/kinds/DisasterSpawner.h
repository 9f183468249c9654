#pragma once
// A level device that releases one kind of disaster (or a tile fire) again
// and again: after `startDelay`, then every `timeBetweenSpawns`, until it is
// disabled, the game ends or its limited count is spent. The tile is its
// own (Point), any on the map (Square) or one near the centre (Circle).
// Releases spend no strikes; a kaiju released gets the spawner's
// `liveForever`.
#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "world/records/MapTile.h"

class DisasterManager;
namespace City {
class WorldBehaviour;
}

class DisasterSpawner : public Component {
 public:
  REFLECT_NESTED_ENUM(SpawnType, int, Circle = 0, Square = 1, Point = 2)

  Handle<DisasterManager> disasterManager;
  Handle<City::WorldBehaviour> world;
  ::DisasterType disasterType = ::DisasterType::Fire;
  SpawnType spawnType = SpawnType::Circle;
  float startDelay = 10.0f;
  float timeBetweenSpawns = 10.0f;
  bool limitSpawnCount = false;
  int spawnCount = 1;
  int category = 1;
  bool liveForever = false;

  // The tile of the next release, by the spawn type (draws when random).
  City::MapTile ChooseTile() const;
  int Releases() const { return releases_; }
  // The loop has ended for good.
  bool Stopped() const { return stopped_; }

  static void DescribeType(Reflect::TypeBuilder<DisasterSpawner>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  DisasterManager* Manager() const;
  City::WorldBehaviour* World() const;
  bool ShouldStop() const;
  void Release();
  Routine SpawnSequence();

  int releases_ = 0;
  bool stopped_ = false;
};
