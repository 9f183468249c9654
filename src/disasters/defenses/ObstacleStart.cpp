/*
 * Turns the generator's city-built event into a single run of the registry's placement. Enabling
 * subscribes, the first event starts the routine, and the routine copies the level's settings into
 * the registry before it awaits the distribution.
 */
#include "disasters/defenses/ObstacleStart.h"

#include "disasters/defenses/ObstacleManager.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "world/generation/CityGenerator.h"

void ObstacleStart::OnEnable() {
  City::CityGenerator* g = cityGenerator.Get();
  if (!g) g = DependencyLocator::Locate<City::CityGenerator>().Get();
  if (!g) return;
  // Remembered so that OnDisable takes the token back from the same generator, even if the field
  // changes meanwhile.
  listenedTo_ = g;
  generatedToken_ = g->OnCityGenerated.Add([this] {
    // Never reset, so a city generated again does not place the defenses twice.
    if (started_) return;
    started_ = true;
    StartRoutine(Sequence());
  });
}

void ObstacleStart::OnDisable() {
  if (City::CityGenerator* g = listenedTo_.Get()) g->OnCityGenerated.Remove(generatedToken_);
  listenedTo_ = nullptr;
}

Routine ObstacleStart::Sequence() {
  co_await NextFrame();  // the roads and landmarks follow the city in the same start
  ObstacleManager* registry = obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  // Without a registry the routine ends here and Finished() stays false.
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
  t.Field("cityGenerator", &ObstacleStart::cityGenerator);
}

REGISTER_TYPE(ObstacleStart)
