#include "disasters/defenses/ObstacleStart.h"

#include "disasters/defenses/ObstacleManager.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"

void ObstacleStart::Start() { StartRoutine(Sequence()); }

Routine ObstacleStart::Sequence() {
  for (int i = 0; i < waitFrames; ++i) co_await NextFrame();
  ObstacleManager* registry = obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  if (!registry) co_return;
  registry->obstacles = obstacles;
  registry->megastructure = megastructure;
  co_await registry->DistributeObstaclesSequence();
  finished_ = true;
}

void ObstacleStart::DescribeType(Reflect::TypeBuilder<ObstacleStart>& t) {
  t.Base<Component>();
  t.FullName("ObstacleStart");
  t.Field("obstacleManager", &ObstacleStart::obstacleManager);
  t.Field("obstacles", &ObstacleStart::obstacles);
  t.Field("megastructure", &ObstacleStart::megastructure);
  t.Field("waitFrames", &ObstacleStart::waitFrames);
}

REGISTER_TYPE(ObstacleStart)
