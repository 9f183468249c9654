/*
 * Runs one routine per component that waits, checks whether to go on, asks the registry for a
 * place and shows the new defense. The registry both counts the standing defenses and spawns, so
 * losses during play are seen at the next check. A defense is spawned inactive and switched on
 * only by its introduction, which must end before the next wait begins.
 */
#include "disasters/defenses/ObstacleSpawner.h"

#include "control/records/DisasterSelection.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/EffectManager.h"

void ObstacleSpawner::Start() { StartRoutine(SpawnSequence()); }

Routine ObstacleSpawner::SpawnSequence() {
  co_await WaitForSeconds(timeBetweenSpawns);
  // The game end and the registry are looked up anew each round, since either may have changed
  // during the waits.
  for (;;) {
    const auto gameEnd = DependencyLocator::Locate<IGameEnd>();
    ObstacleManager* registry = obstacleManager.Get();
    if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
    // Leaving is final: only Start launches the routine, so enabling the component again does not
    // resume it.
    if (!enabled() || !registry || (gameEnd.Get() && gameEnd->IsGameEnded())) break;
    const int standing = registry->GetObstacleCount(obstacleType);
    if (spawnType == SpawnType::SpawnToCount && standing >= count) break;
    if (spawnType == SpawnType::MaintainCount && standing >= count) {
      co_await WaitWhile([this, registry] { return registry->GetObstacleCount(obstacleType) >= count; });
      // Going round again repeats the end checks before spawning. With a count of 2, losing one
      // defense leads straight to a spawn attempt, without a timeBetweenSpawns wait.
      continue;
    }
    GameObject* instance = nullptr;
    if (!registry->TrySpawnObstacle(obstacleType, instance, false, false)) {
      co_await WaitForSeconds(minimumIterationTime);
      continue;
    }
    co_await IntroduceSequence(instance, DependencyLocator::Resolve(effectManager), obstacleType);
    co_await WaitForSeconds(timeBetweenSpawns);
  }
  stopped_ = true;
}

Routine ObstacleSpawner::IntroduceSequence(Handle<GameObject> instance, ::EffectManager* effects, ::DisasterType type) {
  if (effects) {
    co_await effects->StartRoutine(effects->TeleportObstacle(instance));
  } else if (GameObject* g = instance.Get()) {
    g->SetActive(true);
  }
  // Comes after the entrance, so that refreshed views count a defense that is already shown.
  if (const auto selection = DependencyLocator::Locate<DisasterSelection>();
      selection.Get() && selection->SelectedDisasterType() == type)
    selection->ReannounceDisasterType();
}

void ObstacleSpawner::DescribeType(Reflect::TypeBuilder<ObstacleSpawner>& t) {
  t.Base<Component>();
  t.FullName("ObstacleSpawner");
  t.Field("obstacleManager", &ObstacleSpawner::obstacleManager);
  t.Field("effectManager", &ObstacleSpawner::effectManager);
  t.Field("obstacleType", &ObstacleSpawner::obstacleType);
  t.Field("spawnType", &ObstacleSpawner::spawnType);
  t.Field("minimumIterationTime", &ObstacleSpawner::minimumIterationTime);
  t.Field("timeBetweenSpawns", &ObstacleSpawner::timeBetweenSpawns);
  t.Field("count", &ObstacleSpawner::count);
}

REGISTER_TYPE(ObstacleSpawner)
