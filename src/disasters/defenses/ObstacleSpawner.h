#pragma once
// Adds defenses of one type during play, one every `timeBetweenSpawns`
// seconds (the first after a full wait): up to a count and then stops, to
// a count and holds it, or without end. Each new defense teleports in; a
// place not found is tried again after `minimumIterationTime`.
#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"

class EffectManager;
class ObstacleManager;

class ObstacleSpawner : public Component {
 public:
  REFLECT_NESTED_ENUM(SpawnType, int, SpawnToCount = 0, MaintainCount = 1, SpawnInfinite = 2)

  Handle<ObstacleManager> obstacleManager;
  Handle<::EffectManager> effectManager;
  ::DisasterType obstacleType = ::DisasterType::Lightning;
  SpawnType spawnType = SpawnType::SpawnInfinite;
  float minimumIterationTime = 1.25f;
  float timeBetweenSpawns = 10.0f;
  int count = 2;

  // The loop has ended (SpawnToCount reached, or the game ended).
  bool Stopped() const { return stopped_; }

  // Shows a defense spawned during play: it teleports in (or is simply
  // switched on without an effect service), then the player's choice is
  // re-announced when it is the defense's type, so that views showing
  // defense counts refresh. Ends when the defense stands.
  static Routine IntroduceSequence(Handle<GameObject> instance, ::EffectManager* effects, ::DisasterType type);

  static void DescribeType(Reflect::TypeBuilder<ObstacleSpawner>& t);

 protected:
  void Start() override;

 private:
  Routine SpawnSequence();

  bool stopped_ = false;
};
