#pragma once
// Stands in for the level start in the city scene until the play layer
// runs it: once every service has started it generates the world and the
// city (or loads the hand-made city named in `city`), builds the roads,
// respawns the landmarks and lets the city grow.
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class BuildingTemplateManager;
class CityGenerator;
struct HandMadeCity;
class RoadManager;
class WorldBehaviour;

class CityStart : public Component {
 public:
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<RoadManager> roadManager;
  Handle<CityGenerator> cityGenerator;
  Handle<BuildingTemplateManager> landmarks;
  bool growCity = true;
  // A folder of data/cities/; empty: a new city is generated.
  std::string city;

  // The whole start at once (also for tests and tools).
  void Begin();
  // Places a hand-made city's records: terrain, buildings, then the layout
  // (which schedules only the free plots), roads and landmarks.
  void Apply(const HandMadeCity& data);

  static void DescribeType(Reflect::TypeBuilder<CityStart>& t);

 protected:
  void Start() override;

 private:
  Routine BeginNextFrame();
};

}  // namespace City
