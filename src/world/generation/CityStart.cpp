/*
 * Brings a city from nothing to growing in one fixed sequence. Begin either hands a loaded
 * HandMadeCity to Apply or generates terrain and buildings itself; both paths stop growth, reset
 * the buildings, lay out the plots, build roads, respawn landmarks and start growth last. Roads
 * and landmarks are optional, the other three components are not.
 */
#include "world/generation/CityStart.h"

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/HandMadeCity.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

void CityStart::Start() { StartRoutine(BeginNextFrame()); }

// The road manager makes its texture in its own Start: wait for it.
Routine CityStart::BeginNextFrame() {
  co_await NextFrame();
  Begin();
}

void CityStart::Begin() {
  WorldBehaviour* w = world.Get();
  BuildingManager* buildings = buildingManager.Get();
  CityGenerator* generator = cityGenerator.Get();
  if (!w || !buildings || !generator) {
    Log::Error("{0}: CityStart needs world, buildingManager and cityGenerator: the city is not started", name());
    return;
  }
  // Comes before Restart, so that buildings removed there do not send their land back to the
  // schedule.
  generator->StopGrowing();
  if (!city.empty()) {
    if (std::optional<HandMadeCity> data = HandMadeCity::Load(city)) {
      Apply(*data);
      return;
    }
    // A failed load is not fatal: control falls through to the generated city.
    Log::Error("{0}: the hand-made city {1} cannot be loaded; a new city is generated", name(), city);
  }
  buildings->Restart();
  w->Generate(true, true);
  // The zero vector leaves the choice of the core to the generator, and true lets it build plots
  // immediately.
  generator->GenerateCity(Vector2(), true);
  if (RoadManager* roads = roadManager.Get()) roads->Build();
  if (BuildingTemplateManager* l = landmarks.Get()) l->Respawn();
  // Set while the generator is still stopped, so the change itself starts nothing; StartGrowing
  // then reads the value.
  generator->growCity.SetValue(growCity);
  generator->StartGrowing();
}

void CityStart::Apply(const HandMadeCity& data) {
  WorldBehaviour* w = world.Get();
  BuildingManager* buildings = buildingManager.Get();
  CityGenerator* generator = cityGenerator.Get();
  if (!w || !buildings || !generator) return;
  const std::string& folder = data.folder;
  generator->StopGrowing();
  buildings->Restart();
  w->Load(data.world, folder + "/WorldData.xml");
  // Has to precede the layout, which would otherwise schedule plots where these buildings belong.
  buildings->Load(data.buildings, folder + "/Buildings.xml");
  buildings->defenseLevel.SetValue(data.supplementary.defenseLevel);
  generator->Load(data.layout);
  if (RoadManager* roads = roadManager.Get()) roads->Build();
  if (BuildingTemplateManager* l = landmarks.Get()) {
    // Assigned before Respawn, so that the respawn can use this city's packet.
    l->packetsToLoad = data.supplementary.landmarkPacket;
    l->Respawn();
  }
  generator->growCity.SetValue(data.supplementary.growCity);
  generator->StartGrowing();
}

void CityStart::DescribeType(Reflect::TypeBuilder<CityStart>& t) {
  t.Base<Component>();
  t.FullName("City.CityStart");
  t.Field("world", &CityStart::world);
  t.Field("buildingManager", &CityStart::buildingManager);
  t.Field("roadManager", &CityStart::roadManager);
  t.Field("cityGenerator", &CityStart::cityGenerator);
  t.Field("landmarks", &CityStart::landmarks);
  t.Field("growCity", &CityStart::growCity);
  t.Field("city", &CityStart::city);
}

}  // namespace City

REGISTER_TYPE(City::CityStart)
