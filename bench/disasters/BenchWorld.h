#pragma once
// The seeded world every disaster benchmark stands on: a terrain on layer 8
// with its collider and a generated world of `size` columns, then the effect
// service and activation queue the buildings ask for; on it, if asked, a
// city grown by the city generator.
#include <memory>
#include <string>
#include <vector>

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

// A city laid out and built at once over `world` by the city generator, of
// plain boxes of the six footprints (1, 2, 3, 4, 6 and 9 tiles), each body
// asleep on the ground as the registry leaves it; from the shared seeded
// generator, so the same seed grows the same city.
inline ::City::BuildingManager* GrowCity(::City::WorldBehaviour* world) {
  auto* buildings = GameObject::Create("Buildings")->AddComponent<::City::BuildingManager>();
  buildings->world = world;
  buildings->instanceParent = GameObject::Create("City");
  for (int area : {1, 2, 3, 4, 6, 9}) {
    const int w = area == 9 || area == 6 ? 3 : (area == 4 ? 2 : area);
    const int l = area / w;
    const std::string name = "BenchCity/Box" + std::to_string(area);
    GameObject& t = Templates::CreateEmpty(name);
    t.SetLayer(10);
    t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    t.AddComponent<MeshRenderer>();
    t.AddComponent<BoxCollider>();
    t.AddComponent<::City::SimpleBuildingBehaviour>();
    ::City::SimpleBuildingType type;
    type.name = type.templateName = name;
    type.templateObject = &t;
    type.buildArea.width = w;
    type.buildArea.length = l;
    type.buildArea.tiles.assign(static_cast<size_t>(w * l), ::City::MapTile::MapTileType::Flat);
    buildings->buildingTypes.push_back(type);
  }
  auto* generator = GameObject::Create("City Generator")->AddComponent<::City::CityGenerator>();
  generator->world = world;
  generator->buildingManager = buildings;
  generator->GenerateCity(Vector2(), true);
  return buildings;
}

}  // namespace DisasterBench
