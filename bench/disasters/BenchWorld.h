#pragma once
// The seeded world every disaster benchmark stands on: a terrain on layer 8
// with its collider and a generated world of `size` columns, then the effect
// service and activation queue the buildings ask for.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "toolkit/effects/EffectManager.h"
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

}  // namespace DisasterBench
