#pragma once
// Stands in for the level start in the city scene until the play layer
// runs it: once every service has started it generates the world and the
// city, builds the roads and lets the city grow.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class CityGenerator;
class RoadManager;
class WorldBehaviour;

class CityStart : public Component {
 public:
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<RoadManager> roadManager;
  Handle<CityGenerator> cityGenerator;
  bool growCity = true;

  // The whole start at once (also for tests and tools).
  void Begin();

  static void DescribeType(Reflect::TypeBuilder<CityStart>& t);

 protected:
  void Start() override;

 private:
  Routine BeginNextFrame();
};

}  // namespace City
