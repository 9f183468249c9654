#pragma once
// The seeded world every disaster benchmark stands on: a terrain on layer 8
// with its collider and a generated world of `size` columns, then the effect
// service and activation queue the buildings ask for; on it a building
// registry of box types, if asked a city grown by the city generator, and a
// disaster manager with its fire template.
#include <memory>
#include <string>
#include <vector>

#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Fire.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/CityGenerator.h"
#include "world/records/WaitForActivationQueue.h"
#include "world/terrain/WorldBehaviour.h"

namespace DisasterBench {

inline ::City::WorldBehaviour* MakeWorld(int size, float hillyness, bool forest) {
  GameObject* ground = GameObject::Create("Terrain");
  ground->SetLayer(8);
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->terrainData = std::make_shared<TerrainData>();
  terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
  ground->AddComponent<TerrainCollider>();
  auto* world = GameObject::Create("World")->AddComponent<::City::WorldBehaviour>();
  world->terrain = terrain;
  world->mask = GameObject::Create("Mask");
  world->treeTypes = {::City::TreeType{}, ::City::TreeType{}};
  world->worldData.heightPerTile = 0.5f;
  world->worldData.heightMapSize = size;
  world->worldData.hillyness = hillyness;
  world->Generate(true, forest);
  GameObject* services = GameObject::Create("Services");
  services->AddComponent<::EffectManager>();
  services->AddComponent<::WaitForActivationQueue>();
  return world;
}

// An empty building registry over `world`, its instances under "City".
inline ::City::BuildingManager* MakeBuildings(::City::WorldBehaviour* world) {
  auto* buildings = GameObject::Create("Buildings")->AddComponent<::City::BuildingManager>();
  buildings->world = world;
  buildings->instanceParent = GameObject::Create("City");
  return buildings;
}

// Registers a building type of flat w × l tiles whose template `name` is a
// plain box on the Building layer; returns the template's building, for
// its destruction flags.
inline ::City::SimpleBuildingBehaviour* AddBoxType(::City::BuildingManager& buildings, const std::string& name,
                                                   int w = 1, int l = 1) {
  GameObject& t = Templates::CreateEmpty(name);
  t.SetLayer(10);
  t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  t.AddComponent<MeshRenderer>();
  t.AddComponent<BoxCollider>();
  auto* building = t.AddComponent<::City::SimpleBuildingBehaviour>();
  ::City::SimpleBuildingType type;
  type.name = type.templateName = name;
  type.templateObject = &t;
  type.buildArea.width = w;
  type.buildArea.length = l;
  type.buildArea.tiles.assign(static_cast<size_t>(w * l), ::City::MapTile::MapTileType::Flat);
  buildings.buildingTypes.push_back(type);
  return building;
}

// A disaster manager over the world and its buildings with a plain fire
// template `prefix` + "Fire"; callers add their kinds' templates, then build.
inline DisasterManager* MakeManager(::City::WorldBehaviour* world, ::City::BuildingManager* buildings,
                                    const std::string& prefix, WindState* wind = nullptr) {
  GameObject& fire = Templates::CreateEmpty(prefix + "Fire");
  fire.AddComponent<Fire>();
  auto* manager = GameObject::Create("Disasters")->AddComponent<DisasterManager>();
  manager->world = world;
  manager->buildingManager = buildings;
  manager->windState = wind;
  manager->instanceParent = GameObject::Create("Disaster Instances");
  manager->disasterTemplates.entries.push_back({DisasterType::Fire, &fire});
  return manager;
}

// A still wind, blowing `direction` (none: zero) and never turning.
inline WindState* MakeStillWind(const Vector3* direction = nullptr) {
  auto* wind = GameObject::Create("Wind")->AddComponent<WindState>();
  wind->randomize = false;
  wind->changeDirectionRange = Range(1e6f, 1e6f);
  if (direction) {
    wind->currentWind = *direction;
    wind->prevailingWind.SetValue(*direction);
  }
  return wind;
}

// A city laid out and built at once over `world` by the city generator, of
// plain boxes of the six footprints (1, 2, 3, 4, 6 and 9 tiles), each body
// asleep on the ground as the registry leaves it; from the shared seeded
// generator, so the same seed grows the same city.
inline ::City::BuildingManager* GrowCity(::City::WorldBehaviour* world) {
  ::City::BuildingManager* buildings = MakeBuildings(world);
  for (int area : {1, 2, 3, 4, 6, 9}) {
    const int w = area == 9 || area == 6 ? 3 : (area == 4 ? 2 : area);
    AddBoxType(*buildings, "BenchCity/Box" + std::to_string(area), w, area / w);
  }
  auto* generator = GameObject::Create("City Generator")->AddComponent<::City::CityGenerator>();
  generator->world = world;
  generator->buildingManager = buildings;
  generator->GenerateCity(Vector2(), true);
  return buildings;
}

}  // namespace DisasterBench
